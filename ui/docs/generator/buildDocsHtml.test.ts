import { normalizeProject } from "../../service";
import { HOSTILE_LOGOS, XSS_CORPUS, hostileConfig, hostileProject } from "../../test-support/docs/hostileProject";
import { buildDocsHtml } from "./buildDocsHtml";
import { defaultDocsConfig } from "./docsConfig";
import { buildDocsData } from "./docsData";

const parse = (html: string) => new DOMParser().parseFromString(html, "text/html");

function embeddedData(doc: Document): unknown {
  const scripts = doc.querySelectorAll("script");
  expect(scripts).toHaveLength(2);
  const [data, script] = [...scripts];
  // The data block is inert; the one script that runs reads it first.
  expect(data!.getAttribute("type")).toBe("application/json");
  expect(data!.hasAttribute("nonce")).toBe(false);
  expect(script!.getAttribute("type")).toBeNull();
  expect(script!.textContent).toMatch(
    /^\nconst quvoMockData = JSON\.parse\(document\.getElementById\("quvo-docs-data"\)\.textContent\);\n/,
  );
  expect(data!.textContent).not.toMatch(/[<\u2028\u2029]/);
  expect(data!.textContent).toMatch(/^\n\{\n {2}"title": /);
  return JSON.parse(data!.textContent!);
}

describe("the generated page", () => {
  it("carries no markup, handler or style from the data, and the data unchanged", () => {
    const project = hostileProject();
    const config = hostileConfig();
    const html = buildDocsHtml(project, config, { fontServiceUrl: "" });
    const doc = parse(html);
    const elements = [...doc.querySelectorAll("*")];
    const tags = new Set(elements.map((e) => e.tagName.toLowerCase()));
    for (const tag of ["img", "iframe", "a", "base", "meta[http-equiv=refresh]", "textarea", "svg[onload]"])
      expect(doc.querySelector(tag), tag).toBeNull();
    expect([...tags].sort()).toEqual(
      [
        "aside",
        "body",
        "button",
        "div",
        "h1",
        "head",
        "header",
        "html",
        "input",
        "main",
        "meta",
        "p",
        "path",
        "rect",
        "script",
        "span",
        "style",
        "svg",
        "title",
      ].sort(),
    );
    expect(elements.flatMap((e) => e.getAttributeNames().filter((name) => name.startsWith("on")))).toEqual([]);
    expect(doc.querySelectorAll("style")).toHaveLength(1);
    expect(doc.querySelector("style")!.textContent).not.toMatch(/script|console/);
    expect(doc.title).toBe(`${config.projectName} API Explorer`);
    expect(doc.querySelector(".brand-name")!.textContent).toBe(config.projectName);
    expect(doc.querySelector(".brand-mark")!.textContent).toBe("<");
    expect(embeddedData(doc)).toEqual(JSON.parse(JSON.stringify(buildDocsData(project, config))));
  });

  it("embeds only data:image/ logos, as an attribute that stays whole", () => {
    for (const logoFile of HOSTILE_LOGOS) {
      const doc = parse(buildDocsHtml(hostileProject(), hostileConfig({ logoFile }), { fontServiceUrl: "" }));
      const images = doc.querySelectorAll("img");
      if (logoFile.startsWith("data:image/")) {
        expect(images).toHaveLength(1);
        expect(images[0]!.getAttribute("src")).toBe(logoFile);
        expect(images[0]!.getAttributeNames().sort()).toEqual(["alt", "src", "style"]);
      } else {
        expect(images).toHaveLength(0);
        expect(doc.querySelector(".brand-mark")!.textContent).toBe("<");
      }
    }
  });

  it("masks credential headers in the embedded data", () => {
    const project = normalizeProject({
      id: 1,
      name: "P",
      folders: [
        {
          id: 1,
          name: "F",
          requests: [
            {
              id: 1,
              name: "R",
              url: "/",
              headers: [
                { key: "Authorization", value: "Bearer live-secret-1" },
                { key: "X-Api-Key", value: "live-secret-2" },
              ],
            },
          ],
        },
      ],
    });
    const html = buildDocsHtml(project, { ...defaultDocsConfig }, { fontServiceUrl: "" });
    expect(html).not.toMatch(/live-secret/);
    expect(parse(html).querySelector("#auth-token-input")!.getAttribute("type")).toBe("password");
  });

  it("links the font service only when the build names one, and lets nothing else load", () => {
    const project = normalizeProject({ id: 1, name: "P" });
    const withFonts = parse(
      buildDocsHtml(project, { ...defaultDocsConfig }, { fontServiceUrl: "https://fonts.test/" }),
    );
    expect([...withFonts.querySelectorAll("link")].map((l) => [l.rel, l.getAttribute("href")])).toEqual([
      ["preconnect", "https://fonts.test"],
      [
        "stylesheet",
        "https://fonts.test/css2?family=IBM+Plex+Mono:wght@400;500;600&family=Inter:wght@300;400;500;600;700&display=swap",
      ],
    ]);
    for (const fontServiceUrl of ["", "javascript:alert(1)", "not a url"]) {
      const doc = parse(buildDocsHtml(project, { ...defaultDocsConfig }, { fontServiceUrl }));
      expect(doc.querySelectorAll("link")).toHaveLength(0);
      const policy = doc.querySelector('meta[http-equiv="Content-Security-Policy"]')!.getAttribute("content")!;
      expect(policy).toMatch(/default-src 'none'/);
      expect(policy).toMatch(/font-src 'none'/);
      expect(policy).toMatch(
        new RegExp(
          `script-src 'nonce-${doc.querySelector("script[nonce]")!.getAttribute("nonce")!.replace(/[+/]/g, "\\$&")}'`,
        ),
      );
    }
  });

  it("leaves the Authorize button out when authorisation is hidden", () => {
    const project = normalizeProject({ id: 1, name: "P" });
    const doc = parse(
      buildDocsHtml(project, { ...defaultDocsConfig, showAuth: false, logoText: "" }, { fontServiceUrl: "" }),
    );
    expect(doc.getElementById("auth-trigger-btn")).toBeNull();
    expect(doc.getElementById("auth-modal")).not.toBeNull();
    expect(doc.querySelector(".brand-mark")!.textContent).toBe("Q");
  });

  it("keeps every corpus text intact through the page's JSON", () => {
    const data = embeddedData(parse(buildDocsHtml(hostileProject(), hostileConfig(), { fontServiceUrl: "" }))) as {
      envVars: Record<string, string>;
    };
    for (const payload of XSS_CORPUS) expect(data.envVars[payload]).toBe(payload);
  });
});
