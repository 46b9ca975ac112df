// The press on a row's drag handle that is waiting for the drag library to load; a release
// before the library is there makes it a click, and nothing is held any more.
let held: { key: string; event: PointerEvent } | null = null;

export function holdPress(key: string, event: PointerEvent): void {
  held = { key, event };
  const release = () => {
    if (held?.event === event) held = null;
  };
  window.addEventListener("pointerup", release, { once: true, capture: true });
  window.addEventListener("pointercancel", release, { once: true, capture: true });
}

export function dropHeldPress(): void {
  held = null;
}

/** The press still held on this row's handle, taken once. */
export function takeHeldPress(key: string): PointerEvent | null {
  if (held?.key !== key) return null;
  const { event } = held;
  held = null;
  return event;
}
