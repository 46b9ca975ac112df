// The twelve targets of the Model tab, in the order of their buttons.

export const typeModelLanguages = [
  { id: "typescript", label: "TypeScript", editorLanguage: "typescript" },
  { id: "python", label: "Python", editorLanguage: "python" },
  { id: "go", label: "Go", editorLanguage: "go" },
  { id: "swift", label: "Swift", editorLanguage: "swift" },
  { id: "kotlin", label: "Kotlin", editorLanguage: "kotlin" },
  { id: "java", label: "Java", editorLanguage: "java" },
  { id: "csharp", label: "C#", editorLanguage: "csharp" },
  { id: "dart", label: "Dart", editorLanguage: "dart" },
  { id: "rust", label: "Rust", editorLanguage: "rust" },
  { id: "ruby", label: "Ruby", editorLanguage: "ruby" },
  { id: "php", label: "PHP", editorLanguage: "php" },
  { id: "schema", label: "JSON Schema", editorLanguage: "json" },
] as const;

export type TypeModelLanguage = (typeof typeModelLanguages)[number]["id"];
export type TypeModelSource = "request" | "response" | "both";
