// The custom proxy card: the proxy is stored only after a live test through it succeeds (or
// when the address is emptied, which clears it). Sends always use the stored proxy.
import { useEffect, useRef, useState } from "react";
import { AppSettingsStore, Button, TextField, buildSettings, cx, toast } from "../foundation";
import { NO_TEST_ADDRESS_MESSAGE, proxyTestHost, testCustomProxy, type ProxyTestResult } from "./proxyTest";

const CLEARED_MESSAGE = "Custom proxy cleared.";

/** Tests the typed proxy and stores it when the test passes; returns the result to show. */
export async function confirmCustomProxy(url: string, username: string, password: string): Promise<ProxyTestResult> {
  const proxyUrl = url.trim();
  const user = username.trim();
  const { applyCustomProxy } = AppSettingsStore.getState();
  if (!proxyUrl) {
    applyCustomProxy({ url: "", username: "", password: "" });
    toast.success(CLEARED_MESSAGE);
    return { ok: true, message: CLEARED_MESSAGE };
  }
  const result = await testCustomProxy(proxyUrl, user, password);
  if (result.ok) {
    // Stored even when the dialog has closed meanwhile.
    applyCustomProxy({ url: proxyUrl, username: user, password });
    toast.success(result.message);
  } else {
    toast.error(result.message);
  }
  return result;
}

/** The visible caption above a field whose accessible name is its own label. */
function FieldCaption({ text }: { text: string }) {
  return (
    <span aria-hidden="true" className="text-xs font-medium text-pm-muted">
      {text}
    </span>
  );
}

export function CustomProxyForm({ isOpen }: { isOpen: boolean }) {
  const [url, setUrl] = useState(() => AppSettingsStore.getState().customProxyUrl);
  const [username, setUsername] = useState(() => AppSettingsStore.getState().customProxyUsername);
  const [password, setPassword] = useState(() => AppSettingsStore.getState().customProxyPassword);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<ProxyTestResult | null>(null);
  const storedUrl = AppSettingsStore((s) => s.customProxyUrl);
  const passwordTyped = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // Each opening shows the stored proxy again and forgets the last result.
  useEffect(() => {
    if (!isOpen) return;
    const stored = AppSettingsStore.getState();
    setUrl(stored.customProxyUrl);
    setUsername(stored.customProxyUsername);
    setPassword(stored.customProxyPassword);
    setResult(null);
    passwordTyped.current = false;
    // The password may still be on its way from the credential store.
    void AppSettingsStore.passwordLoaded().then(() => {
      if (mounted.current && !passwordTyped.current) setPassword(AppSettingsStore.getState().customProxyPassword);
    });
  }, [isOpen]);

  const edit = (set: (value: string) => void) => (value: string) => {
    set(value);
    setResult(null);
  };

  const confirm = async () => {
    setBusy(true);
    setResult(null);
    try {
      const outcome = await confirmCustomProxy(url, username, password);
      if (mounted.current) setResult(outcome);
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const host = buildSettings.proxyTestUrl.trim() ? proxyTestHost(buildSettings.proxyTestUrl) : "";
  const status = result ? result.message : storedUrl ? `Active: ${storedUrl}` : "No custom proxy confirmed yet.";

  return (
    <div className="flex flex-col gap-3 rounded-lg border border-pm-border p-3">
      <div className="flex flex-col gap-1.5">
        <FieldCaption text="Custom proxy — requests" />
        <TextField
          aria-label="Custom proxy URL for requests"
          placeholder="http://127.0.0.1:7890"
          description={`${host ? `Confirm to test via ${host}.` : NO_TEST_ADDRESS_MESSAGE} Send and Auto request use the last confirmed proxy only.`}
          value={url}
          onChange={edit(setUrl)}
          autoComplete="off"
          size="sm"
          // A definite height, so the input fills it (the field's description sits below).
          wrapperClassName="h-8"
        />
      </div>
      <div className="grid grid-cols-2 gap-2">
        <div className="flex flex-col gap-1.5">
          <FieldCaption text="Username" />
          <TextField
            aria-label="Custom proxy username"
            placeholder="Optional"
            value={username}
            onChange={edit(setUsername)}
            autoComplete="off"
            size="sm"
          />
        </div>
        <div className="flex flex-col gap-1.5">
          <FieldCaption text="Password" />
          <TextField
            aria-label="Custom proxy password"
            placeholder="Optional"
            type="password"
            value={password}
            onChange={(value) => {
              passwordTyped.current = true;
              edit(setPassword)(value);
            }}
            autoComplete="off"
            size="sm"
          />
        </div>
      </div>
      <div className="flex items-center justify-between gap-3">
        <p
          role="status"
          data-ok={result ? String(result.ok) : undefined}
          className={cx("min-w-0 text-[11px]", result ? (result.ok ? "text-success" : "text-danger") : "text-pm-muted")}
        >
          {status}
        </p>
        <Button size="sm" color="primary" isLoading={busy} onPress={() => void confirm()}>
          Confirm
        </Button>
      </div>
    </div>
  );
}
