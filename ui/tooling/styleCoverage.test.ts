// @vitest-environment node
import { findUnresolved } from "./styleCoverage.mjs";

// A built sheet as the framework writes it: escaped selectors, variants, declared properties.
const CSS = String.raw`
:root { --pm-orange: #ff6c37; --pm-text: #111; }
@property --tw-ring-color { syntax: "*"; inherits: false; }
.px-1 { padding-inline: 4px }
.rounded-full { border-radius: 9999px }
.bg-pm-orange { background-color: var(--pm-orange) }
.text-white { color: #fff }
.focus-visible\:ring-pm-orange:focus-visible { --tw-ring-color: var(--pm-orange) }
.data-\[drop-over\]\:ring-2[data-drop-over] { box-shadow: 0 0 0 2px }
.pm-method-GET { color: #6bbf59 }
.hover\:bg-\(--kit-c\)\/20:hover { background: var(--kit-c) }
`;

const missing = (path: string, text: string) => findUnresolved([{ path, text }], CSS).map((m) => `${m.kind} ${m.name}`);

test.each([
  [
    "a colour without a theme token",
    'export const A = () => <span className="rounded-full bg-accent px-1" />;',
    ["class bg-accent"],
  ],
  [
    "a variant of a missing colour",
    'export const A = () => <i className="focus-visible:ring-accent data-[drop-over]:ring-2" />;',
    ["class focus-visible:ring-accent"],
  ],
  ["a class list held in a value named for it", 'const badgeClass = "text-white text-accent";', ["class text-accent"]],
  [
    "a class chosen inside the joiner",
    'const a = (on: boolean) => cx("px-1", on ? "border-accent" : "text-white");',
    ["class border-accent"],
  ],
  [
    "a property read but never declared",
    'export const A = () => <b className="px-1" style={{ color: "var(--pm-accent)" }} />;',
    ["property --pm-accent"],
  ],
  [
    "a property read in a framework shorthand",
    'const fillClass = "hover:bg-(--kit-fill)/20";',
    ["class hover:bg-(--kit-fill)/20", "property --kit-fill"],
  ],
  ["a missing pm- class", 'export const A = () => <div className="pm-tab-bton" />;', ["class pm-tab-bton"]],
])("%s is reported", (_name, source, expected) => {
  expect(missing("x.tsx", source)).toEqual(expected);
});

test.each([
  [
    "classes the sheet defines, escaped there",
    'export const A = () => <i className="focus-visible:ring-pm-orange data-[drop-over]:ring-2 bg-pm-orange" />;',
  ],
  [
    "names built from parts",
    'const methodClass = (m: string) => "pm-method-" + (m.toUpperCase() || "GET");\nconst c = cx(`pm-method-${m} px-1`);',
  ],
  ["compared values and lookup keys", 'const c = cx(kind === "success" && "px-1", table["whatever"]);'],
  ["arguments of other functions", 'const rowClass = cx(ink("var(--pm-orange)", 60), "px-1");'],
  [
    "types and parameters of a class function",
    'function buttonClass({ size = "md" }: Pick<P, "size" | "variant"> = {}) { return cx("px-1"); }',
  ],
  ["markers for other selectors", 'export const A = () => <div className="group peer/row px-1" />;'],
  [
    "a property the source sets itself",
    'export const A = () => <b style={{ "--pm-own": "1px", width: "var(--pm-own)" }} />;',
  ],
  ["properties declared in the sheet", 'const s = "color: var(--pm-orange); width: var(--tw-ring-color)";'],
  ["free text that looks like a class", 'export const A = () => <p title="text-accent">bg-accent</p>;'],
])("%s pass", (_name, source) => {
  expect(missing("x.tsx", source)).toEqual([]);
});

test("a style sheet's own var() reads are checked against the built sheet", () => {
  expect(missing("a.css", ".x { color: var(--pm-orange); border-color: var(--pm-accent); }")).toEqual([
    "property --pm-accent",
  ]);
});

test("a finding names its file and line", () => {
  expect(
    findUnresolved(
      [{ path: "ui/a.tsx", text: 'const a = 1;\nexport const A = () => <i className="text-accent" />;' }],
      CSS,
    ),
  ).toEqual([{ path: "ui/a.tsx", line: 2, kind: "class", name: "text-accent" }]);
});
