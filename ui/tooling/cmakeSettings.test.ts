import { readCmakeSettings } from "./cmakeSettings";

test("build settings fall back to empty without a native build", () => {
  process.env.QUVO_BUILD_SETTINGS = "/nonexistent/build_settings.json";
  expect(readCmakeSettings()).toEqual({});
  delete process.env.QUVO_BUILD_SETTINGS;
});
