import "./foundation/styles/app.css";
// Created as the script loads, in this order: the settings store (reads local storage), the
// server-data cache, the service client, and the response display store (which in the desktop
// shell starts loading from the native side without being waited for).
import "./foundation/settings/appSettings";
import "./service/queryClient";
import "./service/client";
import "./tabs/responseDisplay";
import { StrictMode } from "react";
import { startInterface } from "./foundation/app/startup";
import { AppRoot } from "./foundation/app/AppRoot";
import { FoundationRoot } from "./foundation/gallery/FoundationRoot";

// "/kit-gallery" shows the component kit on its own (the browser tests and screenshots use it).
const gallery = window.location.pathname === "/kit-gallery";

startInterface(document.getElementById("root")!, <StrictMode>{gallery ? <FoundationRoot /> : <AppRoot />}</StrictMode>);
