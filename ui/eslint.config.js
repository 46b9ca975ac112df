// Lint of the interface: TypeScript's recommended rules, and the import zones that keep the
// tree one-way: foundation ← subsystems ← app. A subsystem is any other folder of ui/. Another
// folder reaches a subsystem, and the foundation, only through its index.ts, and no module takes
// part in an import cycle. Only tests use test-support/ (stand-ins and fixtures), which may reach
// any file of the product. The files at the top of ui/ (the two page entries, the bundler's and
// the tests' set-up) stand outside the zones.
import tseslint from "typescript-eslint";
import boundaries from "eslint-plugin-boundaries";
import importX from "eslint-plugin-import-x";
import { createTypeScriptImportResolver } from "eslint-import-resolver-typescript";

const element = (type, fileInternalPath) => ({
  to: { element: fileInternalPath ? { type, fileInternalPath } : { type } },
});
const from = (type) => ({ element: { type } });

/** The import policies; `forTests`: the file is a test, which may also use test-support/. */
function zones(forTests) {
  const foundationEntries = ["index.ts"];
  const testSupport = forTests ? [{ to: { element: { type: "testSupport" } } }] : [];
  return [
    2,
    {
      default: "disallow",
      message:
        "{{from.element.type}} {{from.element.captured.name}} may not import {{to.element.type}} {{to.element.captured.name}} {{to.element.fileInternalPath}}: imports run foundation ← subsystems ← app, each through its index.ts",
      policies: [
        {
          from: from("subsystem"),
          allow: [element("foundation", foundationEntries), element("subsystem", "index.ts"), ...testSupport],
        },
        {
          from: from("app"),
          allow: [
            element("foundation", [...foundationEntries, "styles/*.css"]),
            element("subsystem", "index.ts"),
            ...testSupport,
          ],
        },
        {
          from: from("foundation"),
          allow: testSupport,
        },
        {
          from: from("testSupport"),
          allow: [element("foundation"), element("subsystem"), element("app"), element("testSupport")],
        },
      ],
    },
  ];
}

export default tseslint.config(
  { ignores: ["node_modules/**", "browser-tests/**", "test-results/**", "**/*.mjs"] },
  ...tseslint.configs.recommended,
  importX.flatConfigs.typescript,
  {
    files: ["**/*.{ts,tsx}"],
    plugins: { boundaries },
    settings: {
      "import-x/resolver-next": [createTypeScriptImportResolver({ project: "./tsconfig.json" })],
      "import/resolver": { typescript: { project: "./tsconfig.json" } },
      "boundaries/ignore": ["node_modules/**"],
      "boundaries/elements": [
        { type: "foundation", pattern: "foundation", partialMatch: false },
        { type: "app", pattern: "app", partialMatch: false },
        { type: "tooling", pattern: "tooling", partialMatch: false },
        { type: "testSupport", pattern: "test-support", partialMatch: false },
        { type: "subsystem", pattern: "*", partialMatch: false, capture: ["name"] },
      ],
    },
    rules: {
      "boundaries/dependencies": zones(false),
      "import-x/no-cycle": [2, { ignoreExternal: true }],
    },
  },
  {
    files: ["**/*.test.{ts,tsx}"],
    rules: { "boundaries/dependencies": zones(true) },
  },
  // The documentation page's script parts are joined into one classic script: each names what the
  // others use in an exported comment.
  { files: ["docs/page/script/*.js"], languageOptions: { sourceType: "script" } },
);
