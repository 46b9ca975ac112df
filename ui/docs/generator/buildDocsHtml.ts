// The whole documentation page as one text: frame, style, and the script with the project's
// data. Synchronous and without side effects; malformed stored rows and bodies degrade.
import { buildSettings } from "../../foundation";
import type { Project } from "../../service";
import { docsHead, docsShell, fontService } from "../page/pageFrame";
import { docsPageStyle } from "../page/pageStyle";
import { pageScript } from "../page/pageScript";
import { docsAccents } from "./accent";
import type { DocsConfig } from "./docsConfig";
import { buildDocsData } from "./docsData";
import { scriptSafeJson } from "./escape";

export const DATA_ELEMENT_ID = "quvo-docs-data";

function randomNonce(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return btoa(String.fromCharCode(...bytes));
}

export interface DocsPageOptions {
  /** The web-font service's address; empty: local fonts only and no outside request. */
  fontServiceUrl?: string;
}

export function buildDocsHtml(project: Project, config: DocsConfig, options: DocsPageOptions = {}): string {
  const data = buildDocsData(project, config);
  const settings = {
    projectName: config.projectName,
    logoText: config.logoText,
    logoFile: config.logoFile,
    showAuth: config.showAuth,
    style: docsPageStyle(docsAccents(config.accentColor)),
    fonts: fontService(options.fontServiceUrl ?? buildSettings.docsFontUrl),
    nonce: randomNonce(),
  };
  return (
    docsHead(settings) +
    "<body>\n" +
    docsShell(settings) +
    // The data travels as JSON in an inert block that the script parses: the same value as a
    // literal in the script's source, but far cheaper for the browser to read when it is large.
    `<script type="application/json" id="${DATA_ELEMENT_ID}">\n${scriptSafeJson(data)}\n</script>\n` +
    `<script nonce="${settings.nonce}">\nconst quvoMockData = JSON.parse(document.getElementById("${DATA_ELEMENT_ID}").textContent);\n${pageScript}</script>\n</body>\n</html>\n`
  );
}
