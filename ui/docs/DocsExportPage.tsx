// Placeholder for the documentation export page; until the documentation export lands the
// route renders no page.
export function DocsExportPage() {
  return null;
}
