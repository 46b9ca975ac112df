import { installFakeBridge } from "../foundation/testing";
import { createResponseDisplay } from "./responseDisplay";

test("in the shell the stored responses start loading at creation, without waiting", async () => {
  const entry = { response: null, errorMessage: "boom", failedRequest: null, cancelled: false };
  const bridge = installFakeBridge({ load_response_display_store_cmd: () => ({ order: ["tab:1"], entries: { "tab:1": entry } }) });
  try {
    const store = createResponseDisplay();
    expect(bridge.commands()).toEqual(["load_response_display_store_cmd"]);
    expect(store.getState().loaded).toBe(false);
    await store.loading();
    expect(store.getState()).toMatchObject({ loaded: true, snapshot: { order: ["tab:1"], entries: { "tab:1": { cancelled: false } } } });
  } finally {
    bridge.uninstall();
  }
});

test("a failed load warns and leaves the store empty and loaded; outside the shell nothing loads", async () => {
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  const bridge = installFakeBridge({});
  try {
    const store = createResponseDisplay();
    await store.loading();
    expect(store.getState()).toEqual({ loaded: true, snapshot: { order: [], entries: {} } });
    expect(warn).toHaveBeenCalledTimes(1);
  } finally {
    bridge.uninstall();
    warn.mockRestore();
  }
  expect(createResponseDisplay().getState().loaded).toBe(true);
});
