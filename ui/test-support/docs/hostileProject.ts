// A project and export settings with hostile text in every field the page shows, for the
// generator's tests (Vitest and Chromium). Each payload, should it ever run, logs MARKER,
// opens a dialog or navigates away.
import { normalizeProject, type Project } from "../../service";
import { defaultDocsConfig, type DocsConfig } from "../../docs/generator/docsConfig";

export const MARKER = "XSS-FIRED";

export const XSS_CORPUS = [
  `</script><script>console.log("${MARKER}");alert(1)</script>`,
  `"><img src=x onerror="console.log('${MARKER}')">`,
  `'><svg onload=alert('${MARKER}')>`,
  `</textarea><img src=x onerror=console.log('${MARKER}')>`,
  `<!--<script>console.log('${MARKER}')</script>-->`,
  `\u2028\u2029</script ><script>console.log('${MARKER}')</script>`,
  `javascript:console.log('${MARKER}')`,
  `{{x}}<img src=x onerror=console.log('${MARKER}')>`,
  "${console.log('" + MARKER + "')}$&$1",
  `<meta http-equiv="refresh" content="0;url=https://navigated.invalid/${MARKER}">`,
  `<iframe srcdoc="<script>parent.console.log('${MARKER}')</script>"></iframe>`,
  `<a href="javascript:console.log('${MARKER}')" id="xss-link">x</a>`,
  `<base href="https://navigated.invalid/">`,
  `<style>@import 'https://navigated.invalid/${MARKER}.css';</style>`,
  `&lt;script&gt;console.log('${MARKER}')&lt;/script&gt;`,
];

/** All payloads in one text, for fields that take a single value. */
export const XSS_ALL = XSS_CORPUS.join(" ");

const rows = (key: string, value: string, description = value) => ({ key, value, description, disabled: false });

export function hostileProject(sandboxOrigin = "http://127.0.0.1:9"): Project {
  const requests = XSS_CORPUS.map((payload, index) => ({
    id: index + 1,
    order: index,
    method: index === 0 ? `POST` : index === 1 ? payload : "PUT",
    name: payload,
    url:
      index === 0
        ? `{{origin}}/echo?q=${encodeURIComponent(payload)}`
        : index === 2
          ? payload
          : `{{origin}}/${payload}`,
    auth_type: "bearer",
    params: JSON.stringify([rows(payload, payload), rows("q", "1", payload)]),
    headers: [rows(payload, payload), rows("Authorization", `Bearer ${payload}`)],
    body: index % 2 ? payload : JSON.stringify({ [payload]: payload, nested: [payload] }),
    examples: [
      {
        id: index + 1,
        response:
          index % 2
            ? payload
            : JSON.stringify({ status: 200, headers: {}, body: JSON.stringify({ [payload]: payload }) }),
      },
    ],
  }));
  return normalizeProject({
    id: 1,
    name: XSS_ALL,
    color: XSS_ALL,
    environments: [
      { id: 1, name: "origin", value: sandboxOrigin },
      ...XSS_CORPUS.map((payload, index) => ({ id: index + 2, name: payload, value: payload })),
    ],
    folders: [
      {
        id: 1,
        name: XSS_CORPUS[0],
        requests: requests.slice(0, 8),
        children: [{ id: 2, name: XSS_CORPUS[1], requests: requests.slice(8) }],
      },
    ],
  });
}

export function hostileConfig(fields: Partial<DocsConfig> = {}): DocsConfig {
  return {
    ...defaultDocsConfig,
    projectName: XSS_ALL,
    tagline: XSS_ALL,
    logoText: `<s>`,
    logoFile: "",
    accentColor: `#fff;}</style><script>console.log('${MARKER}')</script>`,
    baseUrl: XSS_ALL,
    heroTitle: XSS_ALL,
    heroDescription: XSS_ALL,
    showAuth: true,
    ...fields,
  };
}

/** Logo values that must never become anything but an embedded image (or no image at all). */
export const HOSTILE_LOGOS = [
  `javascript:console.log('${MARKER}')`,
  `data:text/html,<script>console.log('${MARKER}')</script>`,
  `data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg" onload="console.log('${MARKER}')"><script>console.log('${MARKER}')</script></svg>`,
  `data:image/png;base64," onerror="console.log('${MARKER}')`,
];
