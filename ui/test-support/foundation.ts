// For tests only: the stand-in for the shell's bridge, and the close flag's reset.
export { installClosingShell, installFakeBridge, refuseWith } from "./shell/fakeBridge";
export type { FakeBridge, FakeHandler, FakeHandlers, NativeFakeHandler } from "./shell/fakeBridge";
export { resetClosingFlag } from "../foundation/desktop/closeApp";
