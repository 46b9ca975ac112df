// The accessibility checker (axe-core) run over a whole page, its findings one per element.
import { createRequire } from "node:module";

const AXE = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

// Contrast the design fixes, with the reason; any other violation fails.
export const METHOD_COLOURS = ["#6bbf59", "#f0a93b", "#5fa6f5", "#b675f0", "#ef5b5b", "#f071c8", "#4dd0c8"];
const STATUS_COLOURS = ["#6bbf59", "#3d8f2f", "#f0a93b", "#c77d12", "#ef5b5b", "#d13b3b", "#5fa6f5"];
export const IMPOSED = [
  { reason: "primary buttons are the accent with white text", test: (v) => v.fg === "#ffffff" && v.bg === "#ff6c37" },
  {
    reason: "HTTP methods have fixed colours in both themes",
    test: (v) => /pm-method|method-/.test(v.target) && METHOD_COLOURS.includes(v.fg),
  },
  {
    reason: "status codes are drawn in the palette's status colours",
    test: (v) => v.target.includes("pm-http-status__code") && STATUS_COLOURS.includes(v.fg),
  },
];

/** A contrast finding on colours the design fixes. */
export const isImposed = (v) => v.rule === "color-contrast" && IMPOSED.some((i) => i.test(v));

/**
 * Every violation on the page: { rule, target, html, ratio, fg, bg, summary } (colours for contrast
 * only); `disabledRules` names rules left out.
 */
export async function axeViolations(page, disabledRules = []) {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ path: AXE });
  const rules = Object.fromEntries(disabledRules.map((id) => [id, { enabled: false }]));
  const result = await page.evaluate(
    (rules) => window.axe.run(document, { resultTypes: ["violations"], rules }),
    rules,
  );
  return result.violations.flatMap((v) =>
    v.nodes.map((n) => {
      const [, ratio, fg, bg] =
        /contrast of ([\d.]+) \(foreground color: (#\w+), background color: (#\w+)/.exec(n.failureSummary) ?? [];
      return {
        rule: v.id,
        target: n.target.join(" "),
        html: n.html.slice(0, 160),
        ratio,
        fg,
        bg,
        summary: n.failureSummary,
      };
    }),
  );
}

/** One line per violation, for a failure message. */
export const describeViolation = (v) =>
  v.rule === "color-contrast"
    ? `${v.rule} ${v.target} ${v.ratio} ${v.fg} on ${v.bg}`
    : `${v.rule} ${v.html}: ${v.summary}`;
