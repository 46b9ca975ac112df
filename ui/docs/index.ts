// The documentation export's public entry; its page loads when the route is first opened.
import { lazy } from "react";

export const DocsExportPage = lazy(() => import("./DocsExportPage").then((m) => ({ default: m.DocsExportPage })));
export type { DocsConfig } from "./generator/docsConfig";
