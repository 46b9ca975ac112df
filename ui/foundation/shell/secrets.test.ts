import { installFakeBridge } from "../../test-support/shell/fakeBridge";
import { invoke, isDesktopShell } from "./bridge";
import { secretStore } from "./secrets";

test("outside the shell secrets live in memory only", async () => {
  expect(isDesktopShell()).toBe(false);
  await secretStore.set("member-token", "t");
  expect(await secretStore.get("member-token")).toBe("t");
  expect(localStorage.length).toBe(0);
  await secretStore.delete("member-token");
  expect(await secretStore.get("member-token")).toBeNull();
});

test("in the shell secrets go through the secrets plugin, and refusals become errors", async () => {
  const kept = new Map<string, string>();
  const bridge = installFakeBridge({
    "plugin:secrets|get": ({ name }) => kept.get(String(name)) ?? null,
    "plugin:secrets|set": ({ name, value }) => void kept.set(String(name), String(value)),
    "plugin:secrets|delete": () => {
      throw "secrets.delete not allowed by ACL";
    },
  });
  try {
    expect(isDesktopShell()).toBe(true);
    await secretStore.set("custom-proxy-password", "pw");
    expect(await secretStore.get("custom-proxy-password")).toBe("pw");
    await expect(secretStore.delete("custom-proxy-password")).rejects.toThrow("secrets.delete not allowed by ACL");
    await expect(invoke("nope")).rejects.toThrow("command nope not found");
    expect(bridge.calls[0]).toEqual({
      command: "plugin:secrets|set",
      args: { name: "custom-proxy-password", value: "pw" },
    });
  } finally {
    bridge.uninstall();
  }
});
