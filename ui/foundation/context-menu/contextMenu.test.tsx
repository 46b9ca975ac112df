import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { AppContextMenuProvider, ContextMenuRegion, useAppContextMenu, type ContextMenuItem } from "./AppContextMenu";
import { clampMenuPosition } from "./clampMenuPosition";

test.each([
  ["fits: unchanged", [100, 100, 180, 120], { x: 100, y: 100 }],
  ["bottom-right corner: ends 8 px inside", [1270, 790, 180, 120], { x: 1280 - 180 - 8, y: 800 - 120 - 8 }],
  ["larger than the window: 8 px from the top-left", [500, 500, 2000, 1000], { x: 8, y: 8 }],
  ["off the top-left: 8 px", [-20, 3, 100, 100], { x: 8, y: 8 }],
] as const)("clampMenuPosition %s", (_name, [x, y, w, h], expected) => {
  expect(clampMenuPosition(x, y, w, h, { width: 1280, height: 800 })).toEqual(expected);
});

const outer: ContextMenuItem[] = [{ key: "outer", label: "Outer" }];
const inner: ContextMenuItem[] = [
  { key: "rename", label: "Rename", shortcut: "F2" },
  { key: "copy", label: "Copy", shortcut: "Ctrl+C", disabled: true },
  { key: "delete", label: "Delete", shortcut: "Del", danger: true },
];

function setup() {
  const onOuter = vi.fn();
  const onInner = vi.fn();
  render(
    <AppContextMenuProvider>
      <ContextMenuRegion items={outer} onAction={onOuter}>
        <div data-testid="outer">
          <ContextMenuRegion items={inner} onAction={onInner}>
            <span data-testid="inner">row</span>
            <input data-testid="field" />
          </ContextMenuRegion>
        </div>
      </ContextMenuRegion>
    </AppContextMenuProvider>,
  );
  return { onOuter, onInner };
}

const menu = () => screen.queryByRole("listbox", { name: "Context menu" });

test("the innermost region wins and an item's choice reaches its action", async () => {
  const { onOuter, onInner } = setup();
  fireEvent.contextMenu(screen.getByTestId("inner"), { clientX: 20, clientY: 30 });
  expect(screen.getByRole("option", { name: /Rename/ })).toBeInTheDocument();
  expect(screen.queryByRole("option", { name: /Outer/ })).toBeNull();
  await userEvent.click(screen.getByRole("option", { name: /Delete/ }));
  expect(onInner).toHaveBeenCalledWith("delete");
  expect(onOuter).not.toHaveBeenCalled();
  expect(menu()).toBeNull();
});

test("no menu on an editable target", () => {
  setup();
  const event = fireEvent.contextMenu(screen.getByTestId("field"));
  expect(event).toBe(true); // not prevented: the web view's own text menu stays
  expect(menu()).toBeNull();
});

test("while open, an enabled item's shortcut runs it; disabled ones and keys in text fields do not", () => {
  const { onInner } = setup();
  fireEvent.contextMenu(screen.getByTestId("inner"));
  fireEvent.keyDown(screen.getByTestId("field"), { key: "F2", code: "F2" });
  fireEvent.keyDown(window, { key: "c", code: "KeyC", ctrlKey: true });
  expect(onInner).not.toHaveBeenCalled();
  expect(menu()).not.toBeNull();
  fireEvent.keyDown(window, { key: "F2", code: "F2" });
  expect(onInner).toHaveBeenCalledWith("rename");
  expect(menu()).toBeNull();
});

test.each([
  ["Escape in a text field", () => fireEvent.keyDown(screen.getByTestId("field"), { key: "Escape", code: "Escape" })],
  ["a press outside", () => fireEvent.pointerDown(screen.getByTestId("outer"))],
  ["a scroll", () => fireEvent.scroll(window)],
  ["a resize", () => fireEvent(window, new Event("resize"))],
])("%s closes the menu", (_name, act) => {
  setup();
  fireEvent.contextMenu(screen.getByTestId("inner"));
  expect(menu()).not.toBeNull();
  act();
  expect(menu()).toBeNull();
});

test("openAt with no items keeps the open menu; outside the provider the hook fails", () => {
  let api: ReturnType<typeof useAppContextMenu> | undefined;
  function Grab() {
    api = useAppContextMenu();
    return null;
  }
  setup();
  render(
    <AppContextMenuProvider>
      <Grab />
    </AppContextMenuProvider>,
  );
  fireEvent.contextMenu(screen.getByTestId("inner"));
  expect(menu()).not.toBeNull();
  api!.openAt(0, 0, [], () => {});
  expect(menu()).not.toBeNull();

  vi.spyOn(console, "error").mockImplementation(() => {});
  expect(() => render(<Grab />)).toThrow("useAppContextMenu must be used within AppContextMenuProvider");
  vi.restoreAllMocks();
});
