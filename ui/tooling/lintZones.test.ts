// @vitest-environment node
import { resolve } from "node:path";
import { ESLint } from "eslint";

// The lint's import zones, tried on files that break them (checked as if they stood at the
// given place in the tree).
const UI = resolve(__dirname, "..");
const eslint = new ESLint({ cwd: UI });

async function ruleIds(path: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: resolve(UI, path) });
  return (result?.messages ?? []).map((m) => `${m.ruleId}`);
}

test.each([
  [
    "foundation importing a subsystem",
    "foundation/kit/zz.ts",
    'import { TabStore } from "../../tabs";\nexport const x = TabStore;\n',
    "boundaries/dependencies",
  ],
  [
    "foundation importing the app",
    "foundation/zz.ts",
    'import { AppRoot } from "../app/AppRoot";\nexport const x = AppRoot;\n',
    "boundaries/dependencies",
  ],
  [
    "a subsystem reaching past another's index",
    "workspace/zz.ts",
    'import { isSessionStored } from "../service/session";\nexport const x = isSessionStored;\n',
    "boundaries/dependencies",
  ],
  [
    "a subsystem reaching into the foundation",
    "request/zz.ts",
    'import { Button } from "../foundation/kit/Button";\nexport const x = Button;\n',
    "boundaries/dependencies",
  ],
  [
    "a subsystem importing the app",
    "request/zz.ts",
    'import { AppRoot } from "../app/AppRoot";\nexport const x = AppRoot;\n',
    "boundaries/dependencies",
  ],
  [
    "product code using the test bridge",
    "tabs/zz.ts",
    'import { installFakeBridge } from "../test-support/foundation";\nexport const x = installFakeBridge;\n',
    "boundaries/dependencies",
  ],
  [
    "a cycle between two subsystems",
    "service/session.ts",
    'import { stopRealtime } from "../sync";\nexport const x = stopRealtime;\n',
    "import-x/no-cycle",
  ],
])(
  "%s fails the lint",
  async (_name, path, code, rule) => {
    expect(await ruleIds(path, code)).toContain(rule);
  },
  30_000,
);

test.each([
  [
    "a subsystem using the foundation and another subsystem's entry",
    "request/zz.ts",
    'import { Button } from "../foundation";\nimport { TabStore } from "../tabs";\nexport const x = [Button, TabStore];\n',
  ],
  [
    "a test using the test bridge",
    "tabs/zz.test.ts",
    'import { installFakeBridge } from "../test-support/foundation";\nexport const x = installFakeBridge;\n',
  ],
  [
    "the foundation using its own parts",
    "foundation/kit/zz.ts",
    'import { isDesktopShell } from "../shell/bridge";\nexport const x = isDesktopShell;\n',
  ],
])(
  "%s passes",
  async (_name, path, code) => {
    expect(await ruleIds(path, code)).toEqual([]);
  },
  30_000,
);
