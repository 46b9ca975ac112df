import { suggestionsFor } from "./editing";
import {
  HOVER_CLOSE_DELAY_MS,
  OPEN_DELAY_MS,
  createVariableInputController,
  type InputPort,
  type InputSnapshot,
  type KeyPress,
  type VariableInputConfig,
} from "./variableInputController";

const variables = [{ id: 1, name: "host", value: "h" }];

// A stand-in element with its own clock: timers and frames run only when the test says so.
function mount(initial: string, options: Partial<VariableInputConfig> = {}) {
  let now = 1_000_000;
  const timers: Array<{ at: number; run: () => void; id: number }> = [];
  const frames: Array<() => void> = [];
  let nextId = 1;
  const element: InputSnapshot & { focused: boolean } = {
    value: initial,
    start: initial.length,
    end: initial.length,
    focused: true,
  };
  const port: InputPort = {
    read: () => ({ value: element.value, start: element.start, end: element.end }),
    isFocused: () => element.focused,
    focus: () => void (element.focused = true),
    placeCaret: (at) => void ((element.start = at), (element.end = at)),
    syncScroll: () => {},
    focusAddValue: () => {},
    focusEditorValue: vi.fn(),
    afterFrame: (run) => void frames.push(run),
    startTimer: (run, ms) => {
      const id = nextId++;
      timers.push({ at: now + ms, run, id });
      return id;
    },
    stopTimer: (id) => {
      const index = timers.findIndex((t) => t.id === id);
      if (index >= 0) timers.splice(index, 1);
    },
    now: () => now,
  };
  const onChange = vi.fn((text: string) => {
    element.value = text;
    configure();
  });
  const configure = () =>
    controller.configure({
      value: element.value,
      suggestions: suggestionsFor(element.value, controller.getState().caret, variables, true),
      readOnly: false,
      hoverMode: false,
      openPopoverOnFocus: false,
      historyKey: undefined,
      onChange,
      ...options,
    });
  const controller = createVariableInputController(port, {
    value: initial,
    suggestions: suggestionsFor(initial, initial.length, variables, true),
    readOnly: false,
    hoverMode: false,
    openPopoverOnFocus: false,
    historyKey: undefined,
    onChange,
    ...options,
  });
  configure();
  const advance = (ms: number) => {
    now += ms;
    for (;;) {
      timers.sort((a, b) => a.at - b.at);
      const due = timers[0];
      if (!due || due.at > now) break;
      timers.shift();
      due.run();
    }
  };
  const type = (text: string) => {
    for (const ch of text) {
      const at = element.start ?? element.value.length;
      const typed = element.value.slice(0, at) + ch + element.value.slice(at);
      controller.change(typed, at + 1);
      const caret = controller.takePendingCaret() ?? controller.getState().caret;
      element.start = element.end = caret;
      configure();
    }
  };
  const key = (code: string, mods: Partial<KeyPress> = {}) => {
    const event = {
      code,
      key: code,
      ctrlKey: false,
      metaKey: false,
      shiftKey: false,
      altKey: false,
      preventDefault: vi.fn(),
      ...mods,
    };
    controller.keyDown(event);
    configure();
    return event;
  };
  const flushFrames = () => frames.splice(0).forEach((run) => run());
  const setValue = (text: string) => {
    element.value = text;
    configure();
    controller.valueChanged();
  };
  return {
    controller,
    element,
    port,
    advance,
    type,
    key,
    flushFrames,
    onChange,
    setValue,
    popup: () => controller.getState().popup,
  };
}

describe("the variable input's controller", () => {
  it("opens a hovered reference only after the pointer rests on it, and closes once the pointer has gone", () => {
    const input = mount("a {{host}} b", { hoverMode: true });
    input.controller.hover(input.element.value, 4);
    input.advance(OPEN_DELAY_MS - 50);
    // Moving within the same reference does not start the wait again.
    input.controller.hover(input.element.value, 6);
    input.advance(50);
    expect(input.popup()).toMatchObject({ kind: "editor", ref: { name: "host" } });

    // Onto the popup and back off it: the close waits, then happens.
    input.controller.pointerLeft(false);
    input.advance(HOVER_CLOSE_DELAY_MS - 1);
    input.controller.keepOpen();
    input.advance(HOVER_CLOSE_DELAY_MS * 2);
    expect(input.popup()).not.toBeNull();
    input.controller.pointerLeftPopup(false);
    input.advance(HOVER_CLOSE_DELAY_MS);
    expect(input.popup()).toBeNull();
  });

  it("never opens a reference the pointer left before the wait was over", () => {
    const input = mount("{{host}} plain", { hoverMode: true });
    input.controller.hover(input.element.value, 3);
    input.advance(OPEN_DELAY_MS / 2);
    input.controller.hover(input.element.value, 11);
    input.advance(OPEN_DELAY_MS * 2);
    expect(input.popup()).toBeNull();
  });

  it("makes keystrokes apart by more than the merge window separate undo steps, and puts the caret back", () => {
    const input = mount("");
    input.type("ab");
    input.advance(600);
    input.type("cd");
    input.key("KeyZ", { ctrlKey: true });
    expect(input.element.value).toBe("ab");
    input.flushFrames();
    expect(input.element.start).toBe(2);
    input.key("KeyZ", { ctrlKey: true });
    expect(input.element.value).toBe("");
    input.key("KeyY", { ctrlKey: true });
    input.key("KeyY", { ctrlKey: true });
    expect(input.element.value).toBe("abcd");
  });

  it("closes {{, offers the variables, and Tab inserts the one highlighted with its braces", () => {
    const input = mount("x ", { openPopoverOnFocus: true });
    input.type("{{");
    expect(input.element.value).toBe("x {{}}");
    expect(input.controller.listShows()).toBe(true);
    input.key("ArrowUp");
    const tab = input.key("Tab");
    expect(tab.preventDefault).toHaveBeenCalled();
    expect(input.element.value).toBe("x {{host}}");
    const caret = input.controller.takePendingCaret()!;
    expect(caret).toBe("x {{host}}".length);
    input.element.start = input.element.end = caret;
    // The focus and selection that the insert causes are ours: the reference's editor stays shut.
    input.controller.focus();
    input.controller.select({ value: input.element.value, start: caret, end: caret });
    input.advance(0);
    expect(input.popup()).toBeNull();
  });

  it("tells the owner of a blur only when the focus leaves both the input and its popup", () => {
    const onBlur = vi.fn();
    const input = mount("", { onBlur });
    input.type("{{");
    input.controller.blur(true);
    input.controller.focusLeftPopup(true);
    expect(onBlur).not.toHaveBeenCalled();
    input.controller.focusLeftPopup(false);
    expect(onBlur).toHaveBeenCalledTimes(1);
    input.advance(1000);
    expect(input.popup()).toBeNull();
  });

  const URL = "{{origin}}/users/{{id}}";
  const snapshot = (value: string, caret: number) => ({ value, start: caret, end: caret });

  test.each<[string, string | null, number]>([
    ["past the end of the text, the caret at the last reference's edge", null, URL.length],
    ["on the plain text between references", null, 12],
    ["on the last reference's closing braces", "id", URL.length - 1],
    ["on the first reference's opening braces", "origin", 0],
  ])("a click %s opens the editor of %s", (_where, opened, pointed) => {
    const input = mount(URL, { hoverMode: true });
    input.controller.click(snapshot(URL, URL.length), 1, pointed);
    input.advance(OPEN_DELAY_MS);
    const popup = input.popup();
    expect(popup?.kind === "editor" ? popup.ref.name : null).toBe(opened);
  });

  it("keeps the focus in the input while a reference's editor shows: keys stay there, Enter sends, Tab goes in", () => {
    const onEnter = vi.fn();
    const input = mount(URL, { hoverMode: true, onEnter });
    input.controller.hover(URL, URL.length - 2);
    input.advance(OPEN_DELAY_MS);
    expect(input.popup()).toMatchObject({ kind: "editor", ref: { name: "id" } });
    expect(input.port.focusEditorValue).not.toHaveBeenCalled();

    input.key("Enter");
    expect(onEnter).toHaveBeenCalledTimes(1);
    const tab = input.key("Tab");
    expect(tab.preventDefault).toHaveBeenCalled();
    expect(input.port.focusEditorValue).toHaveBeenCalledTimes(1);
    // Shift+Tab leaves the input as usual.
    expect(input.key("Tab", { shiftKey: true }).preventDefault).not.toHaveBeenCalled();

    input.key("Escape");
    expect(input.popup()).toBeNull();
    // With the editor gone, Tab is the page's again.
    expect(input.key("Tab").preventDefault).not.toHaveBeenCalled();
  });

  it("opens no editor for a reference that left the text during the wait", () => {
    const input = mount("{{id}}", { hoverMode: true });
    input.controller.click(snapshot("{{id}}", 3), 1, 3);
    input.setValue("plain");
    input.advance(OPEN_DELAY_MS);
    expect(input.popup()).toBeNull();
  });
});
