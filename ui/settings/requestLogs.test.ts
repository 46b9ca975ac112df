import { installFakeBridge } from "../test-support/foundation";
import { getRequestLogs, setRequestLogUser } from "./requestLogs";

// The log holds every member of the machine; the read names the one signed in, or reads nothing.
test.each<[string, string | null, { limit: number; userId: string } | null]>([
  ["a member reads their own entries", "0912", { limit: 150, userId: "0912" }],
  ["an e-mail id is passed as it is", " a@x.test", { limit: 150, userId: " a@x.test" }],
  ["a blank mobile is still an id", "", { limit: 150, userId: "" }],
  ["no member reads nothing", null, null],
])("%s", async (_case, member, asked) => {
  const bridge = installFakeBridge({ set_request_log_user_cmd: () => null, get_request_logs: () => [] });
  try {
    await setRequestLogUser("someone-before", "Before");
    await setRequestLogUser(member, member);
    expect(await getRequestLogs(150)).toEqual([]);
    const reads = bridge.calls.filter((c) => c.command === "get_request_logs").map((c) => c.args);
    expect(reads).toEqual(asked ? [asked] : []);
  } finally {
    bridge.uninstall();
  }
});
