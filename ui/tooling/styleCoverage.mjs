// Finds the style classes and custom properties that the interface's sources name but the built
// style sheet never defines: a class nobody generated (a colour name without a theme token) is
// silently dropped by the framework, and `var(--x)` of an undeclared property falls back to
// nothing, so both look fine in the code and wrong on screen.
//
// Classes are read from class contexts only (className-like JSX attributes, values named *class*,
// arguments of the class joiners), never from free text; custom properties from every var(--x)
// in the sources.
import ts from "typescript";

/** Classes that only mark an element for other selectors and need no rule of their own. */
const MARKERS = new Set(["group", "peer"]);
/**
 * Our own classes that name a part of a screen (for readers and tests) and carry no look.
 * A pm- class not listed here must have a rule.
 */
const NAMING_CLASSES = new Set([
  "pm-auth-pane",
  "pm-body-editor",
  "pm-body-fields",
  "pm-code-editor",
  "pm-code-sample",
  "pm-example-status-bar",
  "pm-kv-table",
  "pm-request-bar",
  "pm-request-editor",
  "pm-response-body",
  "pm-response-error",
  "pm-response-header",
  "pm-response-headers",
  "pm-response-overlay",
  "pm-response-preview",
  "pm-split-view",
  "pm-type-model-tab",
]);
/** Custom properties that the component kit's library sets on its elements at run time. */
const LIBRARY_PROPERTIES = new Set(["--trigger-width"]);
const CLASS_JOINERS = new Set(["cx", "twMerge", "clsx", "cn"]);
const CLASS_NAME = /class/i;
const COMPARISONS = new Set([
  ts.SyntaxKind.EqualsEqualsEqualsToken,
  ts.SyntaxKind.ExclamationEqualsEqualsToken,
  ts.SyntaxKind.EqualsEqualsToken,
  ts.SyntaxKind.ExclamationEqualsToken,
]);

const unescapeCss = (name) =>
  name.replace(/\\([0-9a-fA-F]{1,6}) ?|\\(.)/g, (_m, hex, ch) => (hex ? String.fromCodePoint(parseInt(hex, 16)) : ch));

/** Every class selector and every declared custom property of a style sheet. */
export function readStyleSheet(css) {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const classes = new Set();
  for (const m of text.matchAll(/\.((?:\\[0-9a-fA-F]{1,6} ?|\\.|[\w-])+)/g)) classes.add(unescapeCss(m[1]));
  const properties = new Set();
  for (const m of text.matchAll(/(?:^|[{;\s(])(--[\w-]+)\s*:/g)) properties.add(m[1]);
  for (const m of text.matchAll(/@property\s+(--[\w-]+)/g)) properties.add(m[1]);
  return { classes, properties };
}

const nameOf = (node) => (node && (ts.isIdentifier(node) || ts.isStringLiteral(node)) ? node.text : "");

function isClassContext(node) {
  if (ts.isJsxAttribute(node)) return CLASS_NAME.test(nameOf(node.name));
  if (ts.isVariableDeclaration(node) || ts.isPropertyAssignment(node) || ts.isFunctionDeclaration(node))
    return CLASS_NAME.test(nameOf(node.name));
  if (ts.isCallExpression(node)) return CLASS_JOINERS.has(nameOf(node.expression));
  return false;
}

// Strings inside a class context that are not class lists: compared values, lookup keys,
// arguments of other functions.
function isOutsideClassList(node) {
  const parent = node.parent;
  if (ts.isBinaryExpression(parent) && COMPARISONS.has(parent.operatorToken.kind)) return true;
  if (ts.isCaseClause(parent) || ts.isElementAccessExpression(parent)) return true;
  if (ts.isCallExpression(parent) && parent.expression !== node && !CLASS_JOINERS.has(nameOf(parent.expression)))
    return true;
  if (ts.isPropertyAssignment(parent) && parent.name === node) return true;
  return false;
}

// Inside a class context: types, and parameters that are not class values, hold no class lists.
const holdsNoClasses = (node) =>
  ts.isTypeNode(node) || ((ts.isParameter(node) || ts.isBindingElement(node)) && !CLASS_NAME.test(nameOf(node.name)));

/** Open ends of a text joined to something else with "+": the name there is built. */
const CHOICES = new Set([
  ts.SyntaxKind.BarBarToken,
  ts.SyntaxKind.QuestionQuestionToken,
  ts.SyntaxKind.AmpersandAmpersandToken,
]);
function concatenated(node) {
  // A choice between texts ("a" || "b", c ? "a" : "b") stands where each of them would.
  let part = node;
  let parent = node.parent;
  while (
    ts.isParenthesizedExpression(parent) ||
    (ts.isConditionalExpression(parent) && parent.condition !== part) ||
    (ts.isBinaryExpression(parent) && CHOICES.has(parent.operatorToken.kind))
  ) {
    part = parent;
    parent = parent.parent;
  }
  if (!ts.isBinaryExpression(parent) || parent.operatorToken.kind !== ts.SyntaxKind.PlusToken) return [false, false];
  return parent.left === part ? [false, !/\s$/.test(node.text)] : [!/^\s/.test(node.text), false];
}

/** Class names written whole in one text; a name touching a `${}` is left out (it is built). */
function wholeNames(text, openStart, openEnd) {
  const parts = text.split(/\s+/);
  const names = [];
  parts.forEach((part, i) => {
    if (!part) return;
    if (i === 0 && openStart) return;
    if (i === parts.length - 1 && openEnd) return;
    names.push(part);
  });
  return names;
}

/** The class names that one source file uses, with their line numbers. */
export function classesInSource(fileName, source) {
  const file = ts.createSourceFile(
    fileName,
    source,
    ts.ScriptTarget.Latest,
    true,
    fileName.endsWith("x") ? ts.ScriptKind.TSX : ts.ScriptKind.TS,
  );
  const found = [];
  const add = (node, text, openStart, openEnd) => {
    const line = file.getLineAndCharacterOfPosition(node.getStart(file)).line + 1;
    for (const name of wholeNames(text, openStart, openEnd)) found.push({ name, line });
  };
  const visit = (node, inClass) => {
    const here = inClass || isClassContext(node);
    if (here && !isOutsideClassList(node)) {
      if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node))
        add(node, node.text, ...concatenated(node));
      else if (ts.isTemplateExpression(node)) {
        add(node.head, node.head.text, false, /\S$/.test(node.head.text));
        for (const span of node.templateSpans)
          add(
            span.literal,
            span.literal.text,
            /^\S/.test(span.literal.text),
            ts.isTemplateMiddle(span.literal) && /\S$/.test(span.literal.text),
          );
      }
    }
    if (here && (isOutsideClassList(node) || holdsNoClasses(node))) return;
    ts.forEachChild(node, (child) => visit(child, here));
  };
  visit(file, false);
  return found;
}

/** Custom properties that a source reads through var(), and those it sets itself. */
function propertiesInSource(source) {
  const read = [];
  const lines = source.split("\n");
  lines.forEach((text, i) => {
    for (const m of text.matchAll(/var\(\s*(--[\w-]+)/g)) read.push({ name: m[1], line: i + 1 });
    // The framework's shorthand bg-(--x) reads the property as well.
    for (const m of text.matchAll(/-\((--[\w-]+)\)/g)) read.push({ name: m[1], line: i + 1 });
  });
  // Set by the source itself: in a style object, an arbitrary-property class or a style text.
  const set = new Set([...source.matchAll(/(--[\w-]+)["']?\s*:/g)].map((m) => m[1]));
  return { read, set };
}

/**
 * Every class and custom property of `sources` ({ path, text }) without a rule in `css`:
 * a list of { path, line, kind: "class" | "property", name }.
 */
export function findUnresolved(sources, css) {
  const sheet = readStyleSheet(css);
  const setInSources = new Set();
  const perFile = sources.map((s) => {
    const props = propertiesInSource(s.text);
    for (const name of props.set) setInSources.add(name);
    return { ...s, props };
  });
  const missing = [];
  for (const { path, text, props } of perFile) {
    if (/\.(tsx?|jsx?|mjs)$/.test(path)) {
      for (const { name, line } of classesInSource(path, text)) {
        if (MARKERS.has(name.split("/")[0]) || NAMING_CLASSES.has(name) || sheet.classes.has(name)) continue;
        missing.push({ path, line, kind: "class", name });
      }
    }
    for (const { name, line } of props.read) {
      if (sheet.properties.has(name) || setInSources.has(name) || LIBRARY_PROPERTIES.has(name)) continue;
      missing.push({ path, line, kind: "property", name });
    }
  }
  return missing;
}
