// CodeEditor: the one wrapper of the code editor component that every code view uses. It loads
// the component on first use, applies the theme "pm-editor" (rebuilt from the palette when the
// app's theme changes), the default options under the caller's, and the keyboard layer.
import { useEffect, useRef, useState, type CSSProperties } from "react";
import { Skeleton, useAppTheme } from "../foundation";
import { codeEditorDefaults, type CodeEditorOptions } from "./editorOptions";
import { installEditorShortcuts, type EditorShortcutHandlers } from "./editorShortcuts";
import { defineEditorTheme, EDITOR_THEME } from "./editorTheme";
import { loadMonaco } from "./loadMonaco";
import type { Monaco } from "./monacoSetup";
import { putText } from "./textInParts";
import type { editor as MonacoEditor } from "monaco-editor/editor/editor.api";

export type CodeEditorInstance = MonacoEditor.IStandaloneCodeEditor;

export interface CodeEditorProps extends EditorShortcutHandlers {
  value: string;
  /** An editor language id: "json", "plaintext", "shell", "javascript"… */
  language: string;
  /** CSS height of the editor's box; the default fills the parent. */
  height?: CSSProperties["height"];
  options?: CodeEditorOptions;
  beforeMount?: (monaco: Monaco) => void;
  onMount?: (editor: CodeEditorInstance, monaco: Monaco) => void;
  onChange?: (value: string) => void;
  className?: string;
  /** The accessible name of the editing area. */
  ariaLabel?: string;
}

/** Runs `apply` two animation frames from now (the new palette is in place by then); returns the cancel. */
function afterTwoFrames(apply: () => void): () => void {
  let frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(apply);
  });
  return () => cancelAnimationFrame(frame);
}

export function CodeEditor({
  value,
  language,
  height = "100%",
  options,
  beforeMount,
  onMount,
  onChange,
  onFormat,
  onSend,
  className,
  ariaLabel,
}: CodeEditorProps) {
  const container = useRef<HTMLDivElement>(null);
  const [instance, setInstance] = useState<{ editor: CodeEditorInstance; monaco: Monaco } | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const { resolvedTheme } = useAppTheme();
  // The latest props, read by callbacks that live as long as the editor.
  const latest = useRef({ value, onChange, onFormat, onSend, beforeMount, onMount, options, language, ariaLabel });
  latest.current = { value, onChange, onFormat, onSend, beforeMount, onMount, options, language, ariaLabel };
  const lastValue = useRef(value);
  // The options the editor was created with or last given.
  const appliedOptions = useRef(options);
  // While the caller's text goes into a read-only editor (a long one part by part): its cancel.
  const filling = useRef<(() => void) | null>(null);
  const stopFilling = () => {
    filling.current?.();
    filling.current = null;
  };
  const fill = (editor: CodeEditorInstance, text: string) => {
    stopFilling();
    // Set while the first part goes in too, so the change listener lets it pass.
    filling.current = () => undefined;
    filling.current = putText(editor, text, () => (filling.current = null));
  };

  useEffect(() => {
    let disposed = false;
    let cleanup: (() => void) | null = null;
    loadMonaco().then(
      (monaco) => {
        const host = container.current;
        if (disposed || !host) return;
        const props = latest.current;
        defineEditorTheme(monaco);
        props.beforeMount?.(monaco);
        const readOnly = !!props.options?.readOnly;
        const editor = monaco.editor.create(host, {
          ...codeEditorDefaults,
          ...props.options,
          value: readOnly ? "" : props.value,
          language: props.language,
          theme: EDITOR_THEME,
          ...(props.ariaLabel ? { ariaLabel: props.ariaLabel } : {}),
        });
        if (readOnly) fill(editor, props.value);
        lastValue.current = props.value;
        appliedOptions.current = props.options;
        const removeShortcuts = installEditorShortcuts(editor, host, () => ({
          onFormat: latest.current.onFormat,
          onSend: latest.current.onSend,
        }));
        const changes = editor.onDidChangeModelContent(() => {
          // The caller's own text going in is not an edit.
          if (filling.current) return;
          const text = editor.getValue();
          lastValue.current = text;
          latest.current.onChange?.(text);
        });
        cleanup = () => {
          stopFilling();
          changes.dispose();
          removeShortcuts();
          const model = editor.getModel();
          editor.dispose();
          model?.dispose();
        };
        setInstance({ editor, monaco });
        props.onMount?.(editor, monaco);
      },
      (error: unknown) => !disposed && setFailed(error instanceof Error ? error.message : String(error)),
    );
    return () => {
      disposed = true;
      cleanup?.();
      setInstance(null);
    };
  }, []);

  // A new value from the caller replaces the content, unless the editor already shows it; options
  // the editor was not created with are applied with it. An options update walks every line, so
  // it runs while the shorter of the two texts is in place.
  useEffect(() => {
    if (!instance) return;
    const newValue = value !== lastValue.current;
    const newOptions = !!options && options !== appliedOptions.current;
    if (!newValue && !newOptions) return;
    const readOnly = !!(options ?? appliedOptions.current)?.readOnly;
    const setValue = () => {
      if (!newValue) return;
      lastValue.current = value;
      if (readOnly) {
        if (filling.current || instance.editor.getValue() !== value) fill(instance.editor, value);
        return;
      }
      stopFilling();
      if (instance.editor.getValue() !== value) instance.editor.setValue(value);
    };
    const setOptions = () => {
      if (!newOptions || !options) return;
      appliedOptions.current = options;
      instance.editor.updateOptions(options);
    };
    const shorter = value.length < (instance.editor.getModel()?.getValueLength() ?? 0);
    if (shorter) {
      setValue();
      setOptions();
    } else {
      setOptions();
      setValue();
    }
  }, [instance, value, options]);

  useEffect(() => {
    const model = instance?.editor.getModel();
    if (instance && model && model.getLanguageId() !== language)
      instance.monaco.editor.setModelLanguage(model, language);
  }, [instance, language]);

  // After creation and at each theme change, once the palette has switched.
  useEffect(() => {
    if (!instance) return;
    return afterTwoFrames(() => {
      defineEditorTheme(instance.monaco);
      instance.monaco.editor.setTheme(EDITOR_THEME);
    });
  }, [instance, resolvedTheme]);

  return (
    <div
      className={"pm-code-editor relative min-h-0 w-full overflow-hidden " + (className ?? "")}
      style={{ height }}
      data-ready={instance ? "true" : "false"}
      data-read-only={options?.readOnly ? "true" : undefined}
    >
      <div ref={container} className="absolute inset-0" />
      {!instance && !failed && <Skeleton className="absolute inset-3 rounded-lg" />}
      {failed && (
        <p role="alert" className="absolute inset-3 text-xs text-pm-muted">
          The code editor could not be loaded: {failed}
        </p>
      )}
    </div>
  );
}
