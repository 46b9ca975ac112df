import { MemberSession, endSession, onSessionEnded, resetSessionGuard } from "../service";
import { RealtimeStatusStore } from "./realtimeStatus";
import "./realtimeClient";

afterEach(() => {
  resetSessionGuard();
  localStorage.clear();
});

test("the end of a session is announced; the realtime sync hears it and leaves the status unconfigured", () => {
  RealtimeStatusStore.getState().setStatus("connected");
  localStorage.setItem(MemberSession.key, "{}");
  const heard: string[] = [];
  const stop = onSessionEnded(() => heard.push(`${localStorage.getItem(MemberSession.key)}`));
  const failing = onSessionEnded(() => {
    throw new Error("listener broke");
  });
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  try {
    endSession({ reason: "unauthorized", skipRedirect: true });
    // Heard after the local sign-out; a failing listener neither stops the others nor the end.
    expect(heard).toEqual(["null"]);
    expect(RealtimeStatusStore.getState().status).toBe("unconfigured");
    expect(warn).toHaveBeenCalledTimes(1);
    stop();
    endSession({ reason: "unauthorized", skipRedirect: true });
    expect(heard).toEqual(["null"]);
  } finally {
    failing();
    warn.mockRestore();
  }
});
