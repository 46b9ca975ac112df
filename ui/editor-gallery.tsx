// The code editor's gallery page, built only with the component gallery (QUVO_GALLERY=1): a JSON
// editor with the body editor's handlers, the Code sub-tab on a sample draft, and hooks that the
// browser tests and the editor benchmark drive (window.__editorGallery).
import "./foundation/styles/app.css";
import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { applyStoredTheme, ThemeProvider, useAppTheme, type ThemePreference } from "./foundation";
import { CodeEditor } from "./code-editor";
import { CodeSamplePanel, newRequestDraft, type RequestDraft } from "./request";

interface GalleryHooks {
  /** Keys the page (the application's place) saw, as "Control+KeyS". */
  appKeys: string[];
  formats: number;
  sends: number;
  jsonValue: string;
  /** The messages of the editors' problem markers. */
  markers(): string[];
  /** The JSON editor's text as it shows it. */
  jsonText(): string;
  setTheme(preference: ThemePreference): void;
  /** Shows a second editor with the text; resolves with the milliseconds until its first line is drawn. */
  openLarge(text: string): Promise<number>;
}

const hooks: GalleryHooks = {
  appKeys: [],
  formats: 0,
  sends: 0,
  jsonValue: "",
  markers: () => [],
  jsonText: () => "",
  setTheme: () => {},
  openLarge: () => Promise.reject(new Error("not ready")),
};
(window as Window & { __editorGallery?: GalleryHooks }).__editorGallery = hooks;

// Stands where the application's shortcuts listen.
window.addEventListener("keydown", (event) => {
  if (/^(Control|Shift|Alt|Meta)/.test(event.code)) return;
  if (event.ctrlKey || event.metaKey || event.altKey || event.code.startsWith("F")) {
    hooks.appKeys.push(
      [
        event.ctrlKey && "Control",
        event.metaKey && "Meta",
        event.altKey && "Alt",
        event.shiftKey && "Shift",
        event.code,
      ]
        .filter(Boolean)
        .join("+"),
    );
  }
});

const sampleDraft: RequestDraft = {
  ...newRequestDraft("Sample", "POST"),
  url: "{{host}}/users?draft=1",
  params: [{ id: "p", key: "page", value: "2", enabled: true }],
  headers: [{ id: "h", key: "X-Trace", value: "it's $x", enabled: true }],
  bodyType: "json",
  body: '{\n  // a comment\n  "name": "Ünï 😀",\n}',
  authType: "bearer",
  authToken: "{{token}}",
};
const variables = [{ name: "host", value: "https://api.test" }];

function LargeEditor() {
  const [large, setLarge] = useState<{ text: string; started: number; done(ms: number): void } | null>(null);
  useEffect(() => {
    hooks.openLarge = (text) => new Promise((done) => setLarge({ text, started: performance.now(), done }));
  }, []);
  if (!large) return null;
  return (
    <CodeEditor
      value={large.text}
      language="json"
      height={400}
      onMount={(editor) => {
        const host = editor.getDomNode()!;
        const drawn = () => host.querySelector(".view-line span") !== null;
        const check = () => (drawn() ? large.done(performance.now() - large.started) : requestAnimationFrame(check));
        requestAnimationFrame(check);
      }}
    />
  );
}

function ThemeHook() {
  const { setPreference } = useAppTheme();
  useEffect(() => {
    hooks.setTheme = setPreference;
  }, [setPreference]);
  return null;
}

function EditorGallery() {
  const [json, setJson] = useState('{\n  "a": 1, // comments are fine\n  "b": [1, 2,],\n}');
  useEffect(() => {
    hooks.jsonValue = json;
  }, [json]);
  return (
    <main className="pm-app flex min-h-screen flex-col gap-4 bg-pm-bg-2 p-4 text-pm-text">
      <h1 className="text-sm font-semibold">Code editor</h1>
      <section data-testid="json-editor" className="h-56 rounded-lg border border-pm-border">
        <CodeEditor
          value={json}
          language="json"
          onChange={setJson}
          onFormat={() => hooks.formats++}
          onSend={() => hooks.sends++}
          onMount={(editor, monaco) => {
            hooks.jsonText = () => editor.getValue();
            hooks.markers = () => monaco.editor.getModelMarkers({}).map((marker) => marker.message);
          }}
          ariaLabel="Body"
        />
      </section>
      <section data-testid="code-sample" className="h-[420px] rounded-lg border border-pm-border">
        <CodeSamplePanel draft={sampleDraft} variables={variables} />
      </section>
      <input aria-label="Outside field" className="rounded border border-pm-border p-1" />
      <section data-testid="large-editor">
        <LargeEditor />
      </section>
    </main>
  );
}

applyStoredTheme();
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ThemeProvider>
      <ThemeHook />
      <EditorGallery />
    </ThemeProvider>
  </StrictMode>,
);
