// The Authorization sub-tab: the auth type at the left, its credentials at the right.
import type { ReactNode } from "react";
import { ListBoxItem, SearchableSelect, type Key } from "../../foundation";
import type { AuthType, RequestDraft } from "../model/draft";
import { VariableInput } from "../variables/VariableInput";
import { authTypeOptions, switchAuthType } from "./options";
import { cellInputClass } from "./rowControls";

export interface AuthorizationPaneProps {
  draft: RequestDraft;
  onChange: (change: Partial<RequestDraft>) => void;
}

function Credential({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1.5 text-xs font-medium text-pm-muted">
      {label}
      {children}
    </label>
  );
}

const inputInner = "h-9 px-3 font-mono text-[13px] outline-none";

export function AuthorizationPane({ draft, onChange }: AuthorizationPaneProps) {
  const input = (
    label: string,
    field: "authToken" | "authUsername" | "authPassword" | "authApiKeyName" | "authApiKey",
    masked = false,
  ) => (
    <Credential label={label}>
      <VariableInput
        value={draft[field] ?? ""}
        onChange={(value) => onChange({ [field]: value })}
        aria-label={label}
        type={masked ? "password" : undefined}
        highlight={!masked}
        className={cellInputClass}
        inputClassName={inputInner}
      />
    </Credential>
  );
  const choose = (key: Key | null) => {
    const option = authTypeOptions.find((o) => o.id === key);
    const change = option ? switchAuthType(draft, option.id) : null;
    if (change) onChange(change);
  };
  const fields: Record<AuthType, ReactNode> = {
    none: (
      <div className="rounded-md border border-dashed border-pm-border p-4 text-sm text-pm-muted">
        This request does not use any authorization.
      </div>
    ),
    bearer: input("Token", "authToken"),
    basic: (
      <>
        {input("Username", "authUsername")}
        {input("Password", "authPassword", true)}
      </>
    ),
    apikey: (
      <>
        {input("Key", "authApiKeyName")}
        {input("Value", "authApiKey")}
      </>
    ),
  };
  return (
    <div className="pm-auth-pane grid gap-6 p-3" style={{ gridTemplateColumns: "220px minmax(0,1fr)" }}>
      <div className="flex flex-col gap-2">
        <span className="text-xs font-medium text-pm-muted" aria-hidden>
          Auth Type
        </span>
        <SearchableSelect
          aria-label="Auth type"
          placeholder="Search auth type…"
          size="sm"
          items={authTypeOptions}
          selectedKey={draft.authType}
          onSelectionChange={choose}
          allowsCustomValue={false}
        >
          {(option) => <ListBoxItem id={option.id}>{option.label}</ListBoxItem>}
        </SearchableSelect>
        <p className="text-xs text-pm-muted">
          Credentials are stored as key/value pairs (same shape as the API). The authorization header is generated when
          you send the request.
        </p>
      </div>
      <div className="flex min-w-0 flex-col gap-3">{fields[draft.authType]}</div>
    </div>
  );
}
