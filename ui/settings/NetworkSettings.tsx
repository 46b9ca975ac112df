// The Network tab: the two system-proxy switches around the custom proxy card. Each switch is
// stored at once; the next send reads it.
import type { ReactNode } from "react";
import { AppSettingsStore, Switch } from "../foundation";
import { CustomProxyForm } from "./CustomProxyForm";

function SettingCard({ title, help, children }: { title: string; help: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4 rounded-lg border border-pm-border p-3">
      <div className="flex min-w-0 flex-col gap-0.5">
        <span className="text-[13px] font-semibold text-pm-text">{title}</span>
        <span className="text-[11px] text-pm-muted">{help}</span>
      </div>
      {children}
    </div>
  );
}

export function NetworkSettings({ isOpen }: { isOpen: boolean }) {
  const forRequests = AppSettingsStore((s) => s.useSystemProxyForRequests);
  const forApp = AppSettingsStore((s) => s.useSystemProxyForApp);
  const { setUseSystemProxyForRequests, setUseSystemProxyForApp } = AppSettingsStore.getState();
  return (
    <div className="flex flex-col gap-3">
      <SettingCard
        title="System proxy — requests"
        help="Route Send and Auto request HTTP traffic through OS proxy settings. Off by default for faster requests."
      >
        <Switch
          size="sm"
          aria-label="Use system proxy for requests"
          isSelected={forRequests}
          onChange={setUseSystemProxyForRequests}
        />
      </SettingCard>
      <CustomProxyForm isOpen={isOpen} />
      <SettingCard
        title="System proxy — app"
        help="Route the app's own service calls (sign-in, workspaces and the like) through OS proxy settings. Off by default."
      >
        <Switch
          size="sm"
          aria-label="Use system proxy for app"
          isSelected={forApp}
          onChange={setUseSystemProxyForApp}
        />
      </SettingCard>
    </div>
  );
}
