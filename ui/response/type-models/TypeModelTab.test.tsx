import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { newRequestDraft, snapshotFromText } from "../../request";
import { TypeModelTab } from "./TypeModelTab";

vi.mock("../../code-editor", () => ({
  CodeEditor: ({ value, language }: { value: string; language: string }) => (
    <textarea aria-label="Generated models" data-language={language} value={value} readOnly />
  ),
}));

const output = () => screen.getByLabelText<HTMLTextAreaElement>("Generated models");
// The first generation loads the generator: seconds on a busy two-core machine.
const generated = (pattern: RegExp) => waitFor(() => expect(output().value).toMatch(pattern), { timeout: 20_000 });

describe("TypeModelTab", { timeout: 30_000 }, () => {
  test("names from the request, a run per choice, the target's editor language, disabled sources", async () => {
    const request = { ...newRequestDraft("get user #2", "POST"), bodyType: "multipart" as const, body: "" };
    const view = render(<TypeModelTab request={request} response={snapshotFromText('{"data": {"id": 1}}')} />);
    expect(screen.getByLabelText("Response type")).toHaveValue("getuser2Response");
    await generated(/interface getuser2Response/i);
    expect(screen.getByRole("button", { name: "Request" })).toBeDisabled();
    fireEvent.click(screen.getByRole("button", { name: "Go" }));
    await generated(/type Getuser2Response struct/);
    expect(output().dataset.language).toBe("go");
    fireEvent.change(screen.getByLabelText("Response type"), { target: { value: "  " } });
    await generated(/type ResponseBody struct/);
    // A new name for the request resets the names.
    view.rerender(<TypeModelTab request={{ ...request, name: "List" }} response={snapshotFromText("[1]")} />);
    expect(screen.getByLabelText("Response type")).toHaveValue("ListResponse");
    await generated(/ListResponse/);
  });

  test("nothing to read: the comment for the source", async () => {
    render(<TypeModelTab request={newRequestDraft("R")} response={null} />);
    await waitFor(() =>
      expect(output().value).toBe("// Provide JSON in the request body and/or response to generate models."),
    );
    expect(screen.getByRole("button", { name: "Response" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Both" })).toHaveAttribute("aria-pressed", "true");
  });
});
