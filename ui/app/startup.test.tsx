import { act } from "@testing-library/react";
import { FIRST_RENDER_WAIT_MS, startInterface } from "./startup";

afterEach(() => vi.useRealTimers());

test("the first render waits for the token, yet never longer than its wait: a store that does not answer leaves no blank window", async () => {
  vi.useFakeTimers();
  const cases = [
    { name: "answered", after: () => Promise.resolve(), shownBy: 1 },
    { name: "never answers", after: () => new Promise<never>(() => {}), shownBy: FIRST_RENDER_WAIT_MS + 1 },
    { name: "fails", after: () => Promise.reject(new Error("keyring locked")), shownBy: 1 },
  ];
  for (const c of cases) {
    const element = document.createElement("div");
    startInterface(element, <p>{c.name}</p>, c.after());
    expect(element.textContent, c.name).toBe("");
    await act(() => vi.advanceTimersByTimeAsync(c.shownBy));
    expect(element.textContent, c.name).toBe(c.name);
  }
});
