// The divider's look, shared by the split and the resizable panel: a line across the split,
// vertical between panes side by side, horizontal between panes one above the other.
export type SplitDirection = "vertical" | "horizontal";

export const dividerClass = (direction: SplitDirection): string =>
  `pm-split-divider ${direction === "horizontal" ? "pm-split-divider--vertical" : "pm-split-divider--horizontal"} outline-none focus-visible:bg-pm-orange`;

/** The separator's own orientation: across the split. */
export const dividerOrientation = (direction: SplitDirection): "vertical" | "horizontal" => (direction === "horizontal" ? "vertical" : "horizontal");
