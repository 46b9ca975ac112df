import { act, fireEvent, render, screen } from "@testing-library/react";
import { newRequestDraft } from "../model/draft";
import { CodeSamplePanel, NO_URL_SAMPLE } from "./CodeSamplePanel";

// The editor itself runs in the browser tests; here a text area stands in for it.
vi.mock("../../code-editor", () => ({
  CodeEditor: ({ value, language }: { value: string; language: string }) => (
    <textarea aria-label="Sample code" data-language={language} value={value} readOnly />
  ),
}));

const draft = { ...newRequestDraft("R", "GET"), url: "{{host}}/users/{{id}}" };
const variables = [{ name: "host", value: "https://api.test" }];
const shown = () => screen.getByLabelText<HTMLTextAreaElement>("Sample code");

// The first render pulls in the kit and the icons: slow on a loaded machine.
describe("CodeSamplePanel", { timeout: 20_000 }, () => {
  afterEach(() => vi.useRealTimers());

  test("curl first, variables substituted, unresolved ones kept; another language in its editor mode", () => {
    render(<CodeSamplePanel draft={draft} variables={variables} />);
    expect(shown().value).toBe("curl -X GET -g 'https://api.test/users/{{id}}'");
    expect(shown().dataset.language).toBe("shell");
    fireEvent.click(screen.getByRole("button", { name: "Python" }));
    expect(shown().value).toContain('url="https://api.test/users/{{id}}"');
    expect(shown().dataset.language).toBe("python");
    expect(screen.getByRole("button", { name: "Python" })).toHaveAttribute("data-active", "true");
  });

  test("no URL: the same text in every language", () => {
    render(<CodeSamplePanel draft={{ ...draft, url: "" }} variables={variables} />);
    for (const label of ["cURL", "Go", "Dart"]) {
      fireEvent.click(screen.getByRole("button", { name: label }));
      expect(shown().value).toBe(NO_URL_SAMPLE);
    }
  });

  test("a header the send refuses is said instead of a sample", () => {
    render(
      <CodeSamplePanel
        draft={{ ...draft, headers: [{ id: "1", key: "Bad Name", value: "v", enabled: true }] }}
        variables={variables}
      />,
    );
    expect(shown().value).toBe('// Invalid header name: "Bad Name"');
  });

  test("Copy writes the sample, says Copied for two seconds; a refused write changes nothing", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn().mockResolvedValueOnce(undefined).mockRejectedValueOnce(new Error("denied"));
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    render(<CodeSamplePanel draft={draft} variables={variables} />);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy" })));
    expect(writeText).toHaveBeenCalledWith("curl -X GET -g 'https://api.test/users/{{id}}'");
    expect(screen.getByRole("button", { name: "Copied" })).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTime(1999));
    expect(screen.getByRole("button", { name: "Copied" })).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTime(1));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy" })));
    expect(screen.getByRole("button", { name: "Copy" })).toBeInTheDocument();
  });
});
