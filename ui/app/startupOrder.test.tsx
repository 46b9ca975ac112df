import { act } from "@testing-library/react";
import { initErrorReporting } from "./errorReporting";
import { startInterface } from "./startup";

// A build with a DSN: what starts, in which order.
const steps = vi.hoisted(() => [] as string[]);

vi.mock("../foundation", async (actual) => {
  const real = await actual<typeof import("../foundation")>();
  return {
    ...real,
    buildSettings: { ...real.buildSettings, sentryDsn: "https://0123456789abcdef0123456789abcdef@o1.ingest.test/42" },
    applyStoredTheme: () => steps.push("theme"),
    DesktopInputGuards: () => steps.push("guards"),
  };
});
vi.mock("./rejectionFilter", () => ({ installRejectionFilter: () => steps.push("rejection filter") }));
vi.mock("./errorReporting", () => ({ initErrorReporting: vi.fn(() => steps.push("error reporting")) }));

beforeEach(() => {
  steps.length = 0;
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

async function start() {
  const element = document.createElement("div");
  startInterface(element, <p>shown</p>);
  await act(() => vi.advanceTimersByTimeAsync(1));
  if (element.textContent === "shown") steps.push("render");
}

test("error reporting is on before the theme, the guards, the rejection filter and the first render", async () => {
  await start();
  expect(steps).toEqual(["error reporting", "theme", "guards", "rejection filter", "render"]);
});

test("reporting that cannot start leaves it off, and the interface starts all the same", async () => {
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.mocked(initErrorReporting).mockImplementationOnce(() => {
    throw new Error("bad DSN");
  });
  await start();
  expect(steps).toEqual(["theme", "guards", "rejection filter", "render"]);
  expect(warn).toHaveBeenCalledWith("[startup] error reporting could not be loaded:", expect.any(Error));
  warn.mockRestore();
});
