// Multipart samples run as they stand post the same form as the program: the same parts in the
// same order, each with its name, file name, type and content bytes. Boundaries differ by client,
// and so may the escape of a quote in a name (%22 or \"), which the parser here reads either way.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { hostileMultipartDraft } from "../../ui/test-support/request/hostileDrafts";
import type { RequestDraft } from "../../ui/request/model/draft";
import { runnableLanguages } from "./languages.mjs";
import { runSample, sendWithProgram, type Arrival } from "./sendBoth";

type Part = { name: string; fileName: string | null; type: string | null; content: string };

/** A quoted parameter of a part head: %22 and \" both read as a quote. */
function param(head: string, key: string): string | null {
  const found = new RegExp(`;\\s*${key}="((?:\\\\.|[^"\\\\])*)"`, "i").exec(head);
  if (!found) return null;
  return found[1]!.replace(/\\(.)/g, "$1").replaceAll("%22", '"').replaceAll("%0D", "\r").replaceAll("%0A", "\n");
}

/** The parts of a multipart body, read by its own boundary. */
function formParts(arrival: Arrival): Part[] {
  const type = arrival.headers.find(([name]) => name === "content-type")?.[1].toString("latin1") ?? "";
  const boundary = /boundary="?([^";]+)"?/.exec(type)?.[1];
  if (!/^multipart\/form-data/i.test(type) || !boundary) throw new Error(`not a form: ${type}`);
  const body = arrival.body.toString("latin1");
  const sections = body.split("--" + boundary).slice(1, -1);
  return sections.map((section) => {
    const text = section.replace(/^\r\n/, "").replace(/\r\n$/, "");
    const split = text.indexOf("\r\n\r\n");
    const head = Buffer.from(text.slice(0, split), "latin1").toString("utf8");
    const headers = Object.fromEntries(
      head
        .split("\r\n")
        .map((line) => [line.slice(0, line.indexOf(":")).toLowerCase(), line.slice(line.indexOf(":") + 1).trim()]),
    );
    const disposition = headers["content-disposition"] ?? "";
    return {
      name: param(disposition, "name") ?? "",
      fileName: param(disposition, "filename"),
      type: headers["content-type"] ?? null,
      content: Buffer.from(text.slice(split + 4), "latin1").toString("hex"),
    };
  });
}

describe("multipart samples post the program's form", () => {
  const dir = mkdtempSync(join(tmpdir(), "quvo-form-files-"));
  // A file whose name and bytes would break naive quoting or a text read: quote, $, {}, NUL, CRLF, 0xff.
  const filePath = join(dir, "it's ${z}.png");
  let draft: RequestDraft;
  let program: Part[] = [];

  beforeAll(async () => {
    writeFileSync(filePath, Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x00, 0x0d, 0x0a, 0xff, 0x22, 0x2d, 0x2d]));
    draft = {
      ...hostileMultipartDraft,
      bodyFields: hostileMultipartDraft.bodyFields.map((field) =>
        field.fieldType === "file" ? { ...field, filePath } : field,
      ),
    };
    program = formParts(await sendWithProgram(draft, "sample-multipart"));
  }, 120_000);
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  test("the program posts a text part and a file part", () => {
    expect(program.map((p) => [p.name, p.fileName, p.type])).toEqual([
      ["t'$x", null, null],
      ["f#{y}", "it's ${z}.png", "application/octet-stream"],
    ]);
  });

  test.each(Object.keys(runnableLanguages))("%s", async (language) => {
    const sample = await runSample(language, draft);
    expect(sample.failure, sample.text).toBeUndefined();
    expect(formParts(sample.arrival!), sample.text).toEqual(program);
  });
});
