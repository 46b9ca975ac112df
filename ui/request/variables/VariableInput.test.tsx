import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import type { Environment } from "../assembly/variables";
import { EnvironmentProvider } from "./environmentContext";
import { noVariableActions, VariableActionsContext } from "./variableActions";
import { VariableInput, type VariableInputProps } from "./VariableInput";

const all: Environment[] = [
  { id: 1, name: "baseUrl", value: "https://api" },
  { id: 2, name: "BAR", value: "" },
  { id: 3, name: "secret", value: "s3" },
];
const enabled = all.filter((v) => v.name !== "secret");

function Harness({
  initial = "",
  workspaceActive = true,
  ...props
}: Partial<VariableInputProps> & { initial?: string; workspaceActive?: boolean }) {
  const [value, setValue] = useState(initial);
  return (
    <VariableActionsContext.Provider value={{ ...noVariableActions, workspaceActive }}>
      <EnvironmentProvider environments={enabled} allEnvironments={all} projectId={7}>
        <VariableInput
          aria-label="URL"
          value={value}
          onChange={setValue}
          openVariableOnHover={false}
          openPopoverOnFocus={false}
          {...props}
        />
        <output data-testid="value">{value}</output>
      </EnvironmentProvider>
    </VariableActionsContext.Provider>
  );
}

const input = () => screen.getByLabelText("URL") as HTMLInputElement;
const value = () => screen.getByTestId("value").textContent;
const options = () => screen.queryAllByRole("option").map((o) => o.textContent);
const frame = () => act(() => new Promise((done) => requestAnimationFrame(() => done(undefined))));

// Typing through user-event is slow on a busy machine.
describe("VariableInput", { timeout: 20_000 }, () => {
  it("closes {{ at the caret, suggests the enabled variables and inserts the highlighted one", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.type(input(), "u/{{{{");
    expect(value()).toBe("u/{{}}");
    expect(input().selectionStart).toBe(4);
    expect(options()).toEqual(["EbaseUrlhttps://api", "EBAR(empty)"]);
    await user.keyboard("ba");
    expect(options()).toHaveLength(2);
    await user.keyboard("{ArrowDown}{ArrowDown}{ArrowDown}{ArrowUp}{ArrowUp}");
    expect(screen.getAllByRole("option")[1]).toHaveAttribute("aria-selected", "true");
    await user.keyboard("{Enter}");
    expect(value()).toBe("u/{{BAR}}");
    expect(input().selectionStart).toBe(9);
    await waitFor(() => expect(options()).toEqual([]));
  });

  it("adds no second pair before an existing }}, and a } after a reference is dropped", async () => {
    const user = userEvent.setup();
    render(<Harness initial="}}" />);
    input().setSelectionRange(0, 0);
    await user.type(input(), "{{{{", { initialSelectionStart: 0, initialSelectionEnd: 0 });
    expect(value()).toBe("{{}}");
    await user.type(input(), "x}", { initialSelectionStart: 2, initialSelectionEnd: 2 });
    expect(value()).toBe("{{x}}");
    await user.type(input(), "}", { initialSelectionStart: 5, initialSelectionEnd: 5 });
    expect(value()).toBe("{{x}}");
  });

  it("draws a disabled variable as defined but does not offer it; its name offers the add row", async () => {
    const user = userEvent.setup();
    const { container } = render(<Harness initial="{{ secret }} {{BAR}} {{nope}}" />);
    const classes = [...container.querySelectorAll("[data-env-name]")].map((el) => [
      el.getAttribute("data-env-name"),
      el.className,
    ]);
    expect(classes).toEqual([
      ["secret", "pm-env-ref-ok"],
      ["BAR", "pm-env-ref-empty"],
      ["nope", "pm-env-ref-missing"],
    ]);
    await user.clear(input());
    await user.type(input(), "{{{{secret");
    expect(options()).toEqual([]);
    expect(screen.getByText("Add new variable")).toBeInTheDocument();
  });

  it("offers no add row outside an active workspace", async () => {
    const user = userEvent.setup();
    render(<Harness workspaceActive={false} />);
    await user.type(input(), "{{{{zzz");
    expect(screen.queryByText("Add new variable")).toBeNull();
  });

  it("undoes a burst of typing in one step, a paste in its own, and redoes", async () => {
    const user = userEvent.setup();
    render(<Harness />);
    await user.type(input(), "abc");
    await user.paste("/pasted");
    await user.keyboard("{Control>}z{/Control}");
    expect(value()).toBe("abc");
    await frame();
    expect(input().selectionStart).toBe(3);
    await user.keyboard("{Control>}z{/Control}");
    expect(value()).toBe("");
    await user.keyboard("{Control>}z{/Control}");
    expect(value()).toBe("");
    await user.keyboard("{Control>}y{/Control}{Control>}y{/Control}");
    expect(value()).toBe("abc/pasted");
  });

  it("keeps its history under a key after it is hidden and shown again", async () => {
    const user = userEvent.setup();
    function Toggle() {
      const [shown, setShown] = useState(true);
      const [text, setText] = useState("");
      return (
        <>
          <button onClick={() => setShown((s) => !s)}>toggle</button>
          {shown && <VariableInput aria-label="URL" value={text} onChange={setText} historyKey="tab:9:v1:url" />}
          <output data-testid="value">{text}</output>
        </>
      );
    }
    render(<Toggle />);
    await user.type(input(), "one");
    await new Promise((done) => setTimeout(done, 550));
    await user.type(input(), " two");
    await user.click(screen.getByText("toggle"));
    await user.click(screen.getByText("toggle"));
    await user.click(input());
    await user.keyboard("{Control>}z{/Control}");
    expect(value()).toBe("one");
  });

  it("records a change from outside as an undo step under a key", async () => {
    const user = userEvent.setup();
    function Outside() {
      const [text, setText] = useState("a");
      return (
        <>
          <button onClick={() => setText("from elsewhere")}>replace</button>
          <VariableInput aria-label="URL" value={text} onChange={setText} historyKey="outside" />
          <output data-testid="value">{text}</output>
        </>
      );
    }
    render(<Outside />);
    await user.click(screen.getByText("replace"));
    await user.click(input());
    await user.keyboard("{Control>}z{/Control}");
    expect(value()).toBe("a");
  });

  it("calls Enter outside the list, and Escape closes the list", async () => {
    const user = userEvent.setup();
    const onEnter = vi.fn();
    render(<Harness onEnter={onEnter} />);
    await user.type(input(), "x{Enter}");
    expect(onEnter).toHaveBeenCalledTimes(1);
    await user.type(input(), "{{{{");
    expect(options()).toHaveLength(2);
    await user.keyboard("{Escape}");
    await waitFor(() => expect(options()).toEqual([]));
    expect(onEnter).toHaveBeenCalledTimes(1);
  });

  it("calls the blur callback only when the focus leaves both the input and its popup", async () => {
    const user = userEvent.setup();
    const onBlur = vi.fn();
    render(
      <>
        <Harness onBlur={onBlur} />
        <button>elsewhere</button>
      </>,
    );
    await user.type(input(), "{{{{token");
    await user.keyboard("{Enter}");
    expect(screen.getByLabelText("Value for {{token}}")).toHaveFocus();
    expect(onBlur).not.toHaveBeenCalled();
    await user.click(screen.getByText("elsewhere"));
    expect(onBlur).toHaveBeenCalledTimes(1);
  });

  it("reports a missing variable from the add row in deferred mode and inserts it", async () => {
    const user = userEvent.setup();
    const onDeferredEnvSave = vi.fn();
    render(<Harness deferBackendSync onDeferredEnvSave={onDeferredEnvSave} />);
    await user.type(input(), "{{{{token");
    await user.keyboard("{Enter}");
    expect(screen.getByLabelText("Value for {{token}}")).toHaveFocus();
    await user.keyboard("t-1{Enter}");
    expect(onDeferredEnvSave).toHaveBeenCalledWith({ kind: "create", name: "token", value: "t-1" });
    expect(value()).toBe("{{token}}");
  });
});
