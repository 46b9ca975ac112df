import "../foundation/styles/app.css";
// Created as the script loads, in this order: the settings store (reads local storage), the
// server-data cache, the service client, and the response display store (which in the desktop
// shell starts loading from the native side without being waited for).
import "../foundation";
import "../service";
import "../tabs";
import { markLaunch, watchShellStorage } from "../foundation";
import { memberTokenReady } from "../service";
import { StrictMode } from "react";
import { AppRoot } from "./AppRoot";
import { prefetchStartData } from "./startData";
import { startInterface } from "./startup";

// The token is read from the credential store (after its one-time move) as the interface starts,
// and the first window's data is asked for at once: the first render waits for the token, so
// the calls travel while it runs.
markLaunch("quvo:script-evaluated");
const tokenRead = memberTokenReady();
prefetchStartData();
void watchShellStorage();

startInterface(
  document.getElementById("root")!,
  <StrictMode>
    <AppRoot />
  </StrictMode>,
  tokenRead,
);
