// The one lazy load of the code editor component: its chunk, styles and workers are fetched
// from the stored files the first time an editor is shown, then kept.
import type { Monaco } from "./monacoSetup";

let loading: Promise<Monaco> | null = null;

export function loadMonaco(): Promise<Monaco> {
  loading ??= import("./monacoSetup")
    .then((setup) => {
      setup.relaxJsonChecking();
      return setup.monaco;
    })
    .catch((error: unknown) => {
      loading = null;
      throw error;
    });
  return loading;
}
