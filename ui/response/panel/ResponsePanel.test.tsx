import { act, fireEvent, render, screen } from "@testing-library/react";
import { newRequestDraft, type ResponseSnapshot } from "../../request";
import { ResponsePanel } from "./ResponsePanel";
import type { ResponsePanelProps } from "./panelState";

// The editor itself runs in the browser tests; here a text area stands in for it.
vi.mock("../../code-editor", () => ({
  CodeEditor: ({
    value,
    language,
    onChange,
    ariaLabel,
    options,
  }: {
    value: string;
    language: string;
    onChange?: (v: string) => void;
    ariaLabel?: string;
    options?: { readOnly?: boolean };
  }) => (
    <textarea
      aria-label={ariaLabel}
      data-language={language}
      value={value}
      readOnly={options?.readOnly}
      onChange={(e) => onChange?.(e.target.value)}
    />
  ),
}));

const response = (over: Partial<ResponseSnapshot> = {}): ResponseSnapshot => ({
  status: 200,
  statusText: "OK",
  ok: true,
  timeMs: 12.4,
  sizeBytes: 1536,
  headers: { "content-type": "text/plain", "x-a": "1", "x-b": "2" },
  body: '{"a": 1, // note\n}',
  contentType: "text/plain",
  ...over,
});

const base: ResponsePanelProps = {
  request: newRequestDraft("Ping"),
  response: null,
  errorMessage: null,
  failedRequest: null,
  isSending: false,
  theme: "dark",
};
const panel = (over: Partial<ResponsePanelProps> = {}) => render(<ResponsePanel {...base} {...over} />);
const editor = (name: string) => screen.getByLabelText<HTMLTextAreaElement>(name);
const section = () => screen.getByRole("region", { name: "Response" });

describe("ResponsePanel", { timeout: 20_000 }, () => {
  afterEach(() => vi.useRealTimers());

  test.each([
    ["nothing yet", {}, "empty", /Click\s*Send\s*to get a response\./],
    ["an example loading", { isLoadingExample: true }, "loading", /Loading$/],
    ["a cancelled send", { cancelled: true }, "content", /Request cancelled/],
  ])("%s", (_, over, state, text) => {
    panel(over);
    expect(section()).toHaveAttribute("data-state", state);
    expect(section()).toHaveTextContent(text);
    // No response: a label in place of the view buttons.
    expect(screen.queryByRole("tab")).toBeNull();
  });

  test("a running send counts up in tenths of a second from 0.0 and stops with the response", () => {
    vi.useFakeTimers();
    const view = panel({ isSending: true });
    expect(screen.getByRole("progressbar")).toHaveAccessibleName("Loading 0.0s");
    act(() => vi.advanceTimersByTime(100));
    expect(screen.getByRole("progressbar")).toHaveAccessibleName("Loading 0.1s");
    act(() => vi.advanceTimersByTime(1150));
    expect(screen.getByRole("progressbar")).toHaveAccessibleName("Loading 1.2s");
    view.rerender(<ResponsePanel {...base} isSending={false} response={response()} />);
    expect(screen.queryByRole("progressbar")).toBeNull();
    // A second send starts again at zero.
    view.rerender(<ResponsePanel {...base} isSending />);
    expect(screen.getByRole("progressbar")).toHaveAccessibleName("Loading 0.0s");
  });

  test.each([
    ["an unresolved reference", "Unresolved variable {{host}}", "Environment", "Environment could not resolve"],
    [
      "a missing environment variable",
      "Missing Environment Variable: token",
      "Environment",
      "Environment could not resolve",
    ],
    ["a network failure", "NetworkError: connection refused", "Network", "Request failed before response"],
  ])("a failure with %s", (_, message, badge, title) => {
    panel({ errorMessage: message, failedRequest: { method: "POST", url: "" } });
    expect(screen.getByText(badge, { selector: ".pm-response-error-badge" })).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: title })).toBeInTheDocument();
    expect(screen.getByText(message, { selector: "pre" })).toBeInTheDocument();
    expect(screen.getByTitle("No URL")).toHaveTextContent("No URL");
    expect(screen.getByText("Error", { selector: ".pm-response-meta-chip" })).toBeInTheDocument();
  });

  test("a response: formatted JSON whatever its type, raw unchanged, the headers in order, the meta", () => {
    panel({ response: response() });
    expect(editor("Response body").value).toBe('{\n  "a": 1\n}');
    expect(editor("Response body").dataset.language).toBe("json");
    expect(editor("Response body").readOnly).toBe(true);
    expect(screen.getByText("12 ms")).toBeInTheDocument();
    expect(screen.getByText("1.50 KB")).toBeInTheDocument();
    expect(screen.getByTitle("HTTP 200 OK")).toHaveAttribute("data-kind", "success");
    fireEvent.click(screen.getByRole("tab", { name: "Raw" }));
    expect(editor("Raw response").value).toBe('{"a": 1, // note\n}');
    expect(editor("Raw response").dataset.language).toBe("plaintext");
    fireEvent.click(screen.getByRole("tab", { name: "Headers (3)" }));
    expect(screen.getAllByRole("row").map((row) => row.textContent)).toEqual([
      "content-typetext/plain",
      "x-a1",
      "x-b2",
    ]);
    expect(screen.getByRole("tab", { name: "Headers (3)" })).toHaveAttribute("data-active", "true");
  });

  test.each([
    ["empty", "", "Empty response body.", "plaintext"],
    ["not JSON", "<p>hi</p>", "<p>hi</p>", "plaintext"],
  ])("a body that is %s", (_, body, text, language) => {
    panel({ response: response({ body }) });
    expect(editor("Response body").value).toBe(text);
    expect(editor("Response body").dataset.language).toBe(language);
  });

  test("the preview frame runs scripts only in an origin of its own", () => {
    panel({ response: response({ body: "<h1>x</h1>" }) });
    fireEvent.click(screen.getByRole("tab", { name: "Preview" }));
    const frame = screen.getByTitle("Response Preview");
    expect(frame.getAttribute("sandbox")).toBe("allow-scripts");
    expect(frame.getAttribute("srcdoc")).toContain("<body><h1>x</h1></body>");
    expect(screen.getByText("Live Preview")).toBeInTheDocument();
  });

  test("the chosen view stays while the response goes and comes; the Model tab is told", () => {
    const seen: boolean[] = [];
    const view = panel({ response: response(), onModelTabActiveChange: (active) => seen.push(active) });
    fireEvent.click(screen.getByRole("tab", { name: "Raw" }));
    view.rerender(<ResponsePanel {...base} isSending onModelTabActiveChange={(active) => seen.push(active)} />);
    view.rerender(
      <ResponsePanel
        {...base}
        response={response({ body: "new" })}
        onModelTabActiveChange={(active) => seen.push(active)}
      />,
    );
    expect(editor("Raw response").value).toBe("new");
    fireEvent.click(screen.getByRole("tab", { name: "Model" }));
    fireEvent.click(screen.getByRole("tab", { name: "Response" }));
    expect(seen).toEqual([true, false]);
  });

  test("side placement: compact header, equal buttons, the short save label", () => {
    const onSave = vi.fn();
    panel({ response: response(), placement: "right", canSaveAsExample: true, onSaveAsExample: onSave });
    expect(screen.getByRole("tablist").className).toContain("pm-tab-row--equal");
    expect(document.querySelector(".pm-side-tab-bar")).not.toBeNull();
    expect(document.querySelector(".pm-response-meta--compact")).not.toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Example" }));
    expect(onSave).toHaveBeenCalledTimes(1);
  });
});

describe("an example tab", { timeout: 20_000 }, () => {
  const example = (onChange = vi.fn(), over: Partial<ResponsePanelProps> = {}) => {
    panel({
      isExample: true,
      onExampleResponseChange: onChange,
      exampleContentKey: "420",
      response: response({ body: '{"a":1}', contentType: "application/json" }),
      ...over,
    });
    return onChange;
  };

  test("edits the stored body as written, in both views; no meta over the status editor", () => {
    const onChange = example();
    expect(editor("Response body").value).toBe('{"a":1}');
    expect(editor("Response body").dataset.language).toBe("json");
    fireEvent.change(editor("Response body"), { target: { value: '{"a":2}' } });
    expect(onChange).toHaveBeenLastCalledWith({ body: '{"a":2}' });
    fireEvent.click(screen.getByRole("tab", { name: "Raw" }));
    fireEvent.change(editor("Raw response"), { target: { value: "plain" } });
    expect(onChange).toHaveBeenLastCalledWith({ body: "plain" });
    expect(document.querySelector(".pm-response-meta")).toBeNull();
    expect(screen.getByLabelText("HTTP status code")).toBeInTheDocument();
  });

  test("without a change callback the example is shown, not edited", () => {
    panel({ isExample: true, response: response({ body: '{"a":1}' }) });
    expect(editor("Response body").readOnly).toBe(true);
    expect(screen.queryByLabelText("HTTP status code")).toBeNull();
  });

  test.each([
    ["an invalid code restores the current one", "OK", "99", null, "200"],
    ["a code out of range too", "OK", "600", null, "200"],
    [
      "a new code over the old phrase takes its phrase",
      "OK",
      "404",
      { status: 404, statusText: "Not Found", ok: false },
      "404",
    ],
    [
      "a new code over a blank text takes its phrase",
      "",
      "201",
      { status: 201, statusText: "Created", ok: true },
      "201",
    ],
    ["a custom text stays", "All good", "404", { status: 404, statusText: "All good", ok: false }, "404"],
    ["a code without a phrase keeps the text", "OK", "299", { status: 299, statusText: "OK", ok: true }, "299"],
  ])("status code typed and left: %s", (_, statusText, typed, report, shown) => {
    const onChange = example(vi.fn(), { response: response({ statusText }) });
    const field = screen.getByLabelText<HTMLInputElement>("HTTP status code");
    fireEvent.focus(field);
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.blur(field);
    if (report) expect(onChange).toHaveBeenCalledWith(report);
    else expect(onChange).not.toHaveBeenCalled();
    expect(field.value).toBe(shown);
  });

  test("the code field drops other characters; Escape restores; presets and the message report", () => {
    const onChange = example();
    const field = screen.getByLabelText<HTMLInputElement>("HTTP status code");
    fireEvent.focus(field);
    fireEvent.change(field, { target: { value: "4a0x4" } });
    expect(field.value).toBe("404");
    // The message field follows the typed code's phrase as its placeholder.
    expect(screen.getByLabelText("HTTP status message")).toHaveAttribute("placeholder", "Not Found");
    fireEvent.keyDown(field, { key: "Escape" });
    fireEvent.blur(field);
    expect(field.value).toBe("200");
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Set status 503 Service Unavailable" }));
    expect(onChange).toHaveBeenLastCalledWith({ status: 503, statusText: "Service Unavailable", ok: false });
    fireEvent.change(screen.getByLabelText("HTTP status message"), { target: { value: "Fine" } });
    expect(onChange).toHaveBeenLastCalledWith({ status: 200, statusText: "Fine", ok: true });
    expect(screen.getByRole("button", { name: "Set status 503 Service Unavailable" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
  });
});
