import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { installFakeBridge, type FakeBridge } from "../../test-support/foundation";
import { newRequestDraft, type KeyValueRow, type RequestDraft } from "../model/draft";
import { FilePathMemory } from "./filePaths";
import { RequestBar, urlEnterAction, type RequestBarProps } from "./RequestBar";
import { RequestEditor } from "./RequestEditor";

function Harness({
  initial,
  requestId,
  bar,
}: {
  initial: Partial<RequestDraft>;
  requestId?: number;
  bar?: Partial<RequestBarProps>;
}) {
  const [draft, setDraft] = useState<RequestDraft>({ ...newRequestDraft(), ...initial });
  const change = (patch: Partial<RequestDraft>) => setDraft((before) => ({ ...before, ...patch }));
  return (
    <>
      <RequestBar draft={draft} onChange={change} {...bar} />
      <RequestEditor draft={draft} requestId={requestId} onChange={change} />
      <output data-testid="draft">{JSON.stringify(draft)}</output>
    </>
  );
}

const current = (): RequestDraft => JSON.parse(screen.getByTestId("draft").textContent!);
const rowsOf = (rows: KeyValueRow[]) => rows.map((r) => [r.key, r.value, r.enabled]);
const tab = (name: string) => screen.getByRole("tab", { name: new RegExp("^" + name) });
const typeInto = (input: HTMLElement, value: string) => fireEvent.change(input, { target: { value } });

describe("request editor panes", { timeout: 20_000 }, () => {
  let bridge: FakeBridge | null = null;
  afterEach(() => {
    bridge?.uninstall();
    bridge = null;
    FilePathMemory.clear();
  });

  test("the URL's query fills the Params table, and editing a row rewrites the URL", () => {
    render(<Harness initial={{ url: "" }} />);
    typeInto(screen.getByLabelText("URL"), "https://h/p?a=1&b=2");
    expect(rowsOf(current().params)).toEqual([
      ["a", "1", true],
      ["b", "2", true],
    ]);
    expect(tab("Params")).toHaveTextContent("Params2");
    typeInto(screen.getAllByLabelText("value")[1]!, "3");
    expect(current().url).toBe("https://h/p?a=1&b=3");
    // The rows follow the URL typed: one without a query keeps only the disabled rows, so no
    // query is sent that the bar does not show.
    fireEvent.click(screen.getAllByRole("checkbox", { name: "Disable row" })[0]!);
    expect(current().url).toBe("https://h/p?b=3");
    typeInto(screen.getByLabelText("URL"), "https://h/other");
    expect(rowsOf(current().params)).toEqual([["a", "1", false]]);
    expect(current().url).toBe("https://h/other");
  });

  test("rows are added, disabled and deleted; only enabled rows with a key are counted", () => {
    render(<Harness initial={{}} />);
    fireEvent.click(tab("Headers"));
    expect(screen.getByText("No entries yet. Add one below.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Add Row" }));
    fireEvent.click(screen.getByRole("button", { name: "Add Row" }));
    const [first, second] = screen.getAllByLabelText("Header");
    typeInto(first!, "X-One");
    typeInto(second!, "X-Two");
    expect(tab("Headers")).toHaveTextContent("Headers2");
    fireEvent.click(screen.getAllByRole("checkbox", { name: "Disable row" })[0]!);
    expect(screen.getByRole("checkbox", { name: "Enable row" })).toBeInTheDocument();
    expect(rowsOf(current().headers)).toEqual([
      ["X-One", "", false],
      ["X-Two", "", true],
    ]);
    expect(tab("Headers")).toHaveTextContent("Headers1");
    fireEvent.click(screen.getAllByRole("button", { name: "Delete" })[1]!);
    expect(rowsOf(current().headers)).toEqual([["X-One", "", false]]);
    // The chip finds the row whatever its case, enables it and sets its value.
    typeInto(screen.getByLabelText("Header"), "content-type");
    fireEvent.click(
      within(screen.getByRole("group", { name: "Preset headers" })).getByRole("button", { name: "Content-Type" }),
    );
    expect(rowsOf(current().headers)).toEqual([["content-type", "application/json", true]]);
  });

  test('a multipart file field shows "file", and Browse fills path and name and remembers it for a saved request', async () => {
    const chosen: unknown[] = ["/home/me/photo one.png"];
    bridge = installFakeBridge({ "plugin:dialog|open": () => chosen.shift() ?? null });
    render(
      <Harness
        requestId={41}
        initial={{
          method: "POST",
          bodyType: "multipart",
          bodyFields: [{ id: "f", key: " pic ", value: "", enabled: true, fieldType: "file" }],
        }}
      />,
    );
    fireEvent.click(tab("Body"));
    expect(screen.getByLabelText("file name")).toHaveValue("file");
    fireEvent.click(screen.getByRole("button", { name: "Browse" }));
    await waitFor(() =>
      expect(current().bodyFields[0]).toMatchObject({ filePath: "/home/me/photo one.png", value: "photo one.png" }),
    );
    expect(screen.getByLabelText("file name")).toHaveValue("photo one.png");
    expect(FilePathMemory.get(41, "pic")).toBe("/home/me/photo one.png");
    expect(bridge.calls.find((c) => c.command === "plugin:dialog|open")?.args).toMatchObject({ multiple: false });
    // Dismissed: nothing changes.
    fireEvent.click(screen.getByRole("button", { name: "Browse" }));
    await act(() => Promise.resolve());
    expect(current().bodyFields[0]!.filePath).toBe("/home/me/photo one.png");
  });

  test("Browse without a saved request keeps the path in the field only; outside the shell it does nothing", async () => {
    bridge = installFakeBridge({ "plugin:dialog|open": () => ["/tmp/a.bin"] });
    const fields: KeyValueRow[] = [{ id: "f", key: "doc", value: "", enabled: true, fieldType: "file" }];
    const { unmount } = render(<Harness initial={{ method: "POST", bodyType: "multipart", bodyFields: fields }} />);
    fireEvent.click(tab("Body"));
    fireEvent.click(screen.getByRole("button", { name: "Browse" }));
    await waitFor(() => expect(current().bodyFields[0]!.filePath).toBe("/tmp/a.bin"));
    expect(FilePathMemory.get(0, "doc")).toBeUndefined();
    unmount();
    bridge.uninstall();
    bridge = null;
    render(<Harness requestId={5} initial={{ method: "POST", bodyType: "multipart", bodyFields: fields }} />);
    fireEvent.click(tab("Body"));
    fireEvent.click(screen.getByRole("button", { name: "Browse" }));
    await act(() => Promise.resolve());
    expect(current().bodyFields[0]!.filePath).toBeUndefined();
  });

  test("choosing another auth type empties the credentials; basic masks its password", () => {
    render(<Harness initial={{ authType: "basic", authUsername: "ann", authPassword: "pw" }} />);
    fireEvent.click(tab("Authorization"));
    expect(screen.getByLabelText("Password")).toHaveAttribute("type", "password");
    expect(screen.getByLabelText("Username")).toHaveValue("ann");
    fireEvent.click(screen.getByRole("button", { name: "Show suggestions" }));
    fireEvent.click(screen.getByRole("option", { name: "Bearer Token" }));
    expect(current()).toMatchObject({ authType: "bearer", authUsername: "", authPassword: "" });
    expect(screen.getByLabelText("Token")).toHaveValue("");
  });
});

describe("the request bar", () => {
  test.each<[string, Partial<Parameters<typeof urlEnterAction>[0]>, string | null]>([
    ["a request with a URL sends", { dirty: false }, "send"],
    ["a blank URL does nothing", { url: "  " } as never, null],
    ["nothing while saving", { saving: true }, null],
    ["an example saves when dirty", { isExample: true, dirty: true }, "save"],
    ["an example that is not dirty does nothing", { isExample: true, dirty: false }, null],
  ])("Enter in the URL: %s", (_what, flags, action) => {
    const { url, ...rest } = flags as { url?: string };
    expect(urlEnterAction({ draft: { ...newRequestDraft(), url: url ?? "http://h" }, ...rest })).toBe(action);
  });

  test.each<[string, Partial<RequestBarProps>, string[], string[]]>([
    ["idle with a URL", { dirty: true }, ["Send", "Save"], []],
    ["sending without a cancel", { sending: true }, ["Cancel", "Save"], ["Cancel", "Save"]],
    ["saving", { saving: true, dirty: true }, ["Send", "Saving"], ["Saving"]],
    ["an example", { isExample: true, dirty: true }, ["Save"], []],
  ])("buttons: %s", (_what, props, shown, disabled) => {
    render(<RequestBar draft={{ ...newRequestDraft(), url: "http://h" }} onChange={() => undefined} {...props} />);
    const buttons = screen.getAllByRole("button").filter((b) => b.classList.contains("pm-bar-btn"));
    expect(buttons.map((b) => b.textContent)).toEqual(shown);
    expect(buttons.filter((b) => (b as HTMLButtonElement).disabled).map((b) => b.textContent)).toEqual(disabled);
  });
});

test("the clear-selection flag takes focus and selection away when the editor is created with it and when it turns true", () => {
  const draft = newRequestDraft();
  const view = render(
    <>
      <input aria-label="outside" defaultValue="some text" />
      <RequestEditor draft={draft} onChange={() => undefined} clearSelection={false} />
    </>,
  );
  const outside = screen.getByLabelText("outside") as HTMLInputElement;
  const focusAndSelect = () => {
    outside.focus();
    document.getSelection()!.selectAllChildren(document.body);
  };
  focusAndSelect();
  view.rerender(
    <>
      <input aria-label="outside" defaultValue="some text" />
      <RequestEditor draft={draft} onChange={() => undefined} clearSelection />
    </>,
  );
  expect(document.activeElement).toBe(document.body);
  expect(document.getSelection()!.rangeCount).toBe(0);
  view.unmount();
  render(<input aria-label="again" autoFocus />);
  document.getSelection()!.selectAllChildren(document.body);
  render(<RequestEditor draft={draft} onChange={() => undefined} clearSelection />);
  expect(document.activeElement).toBe(document.body);
  expect(document.getSelection()!.rangeCount).toBe(0);
});
