// One page showing every piece of the kit and the style sheet's classes in the current theme:
// for looking at both themes side by side, and for the browser tests.
import { useState, type ReactNode } from "react";
import { Bell, Copy, MoreHorizontal, Plus, Settings, Trash2 } from "lucide-react";
import {
  Button,
  Checkbox,
  ListBoxItem,
  Menu,
  MenuItem,
  MenuSeparator,
  MenuTrigger,
  OtpInput,
  Popover,
  ProgressBar,
  SearchableSelect,
  Select,
  Skeleton,
  Spinner,
  Switch,
  Tab,
  TabList,
  TabPanel,
  Tabs,
  TextField,
  toast,
  Tooltip,
  type ButtonVariant,
  type KitColor,
} from "../kit";
import { BrandLogo, BrandMark } from "../brand/Brand";
import { ThemeMenuButton } from "../theme/ThemeMenuButton";
import { useAppTheme } from "../theme/ThemeProvider";
import { ConfirmDialog } from "../dialogs/ConfirmDialog";
import { NamePromptDialog } from "../dialogs/NamePromptDialog";
import { UnsavedChangesDialog } from "../dialogs/UnsavedChangesDialog";
import { ContextMenuRegion, type ContextMenuItem } from "../context-menu/AppContextMenu";
import { EditorSkeleton, HeaderSkeleton, TreeSkeleton } from "../loading/Placeholders";
import { deleteLabel, joinShortcut, modifierLabel } from "../keyboard/shortcuts";

const COLORS: KitColor[] = ["default", "primary", "secondary", "success", "warning", "danger"];
const VARIANTS: ButtonVariant[] = ["solid", "bordered", "flat", "light", "faded", "ghost"];
const METHODS = ["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"];
const ZONES = ["UTC", "Europe/Berlin", "Europe/London", "America/New_York", "Asia/Tokyo", "Australia/Sydney"].map(
  (id) => ({ id }),
);

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3 rounded-xl border border-pm-border bg-pm-panel p-4">
      <h2 className="text-xs font-semibold uppercase tracking-wider text-pm-muted">{title}</h2>
      {children}
    </section>
  );
}

function DialogsDemo() {
  const [open, setOpen] = useState<"confirm" | "name" | "unsaved" | null>(null);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState("");
  const close = (isOpen: boolean) => !isOpen && setOpen(null);
  const slowly = (text: string) => async () => {
    setBusy(true);
    await new Promise((ok) => setTimeout(ok, 600));
    setBusy(false);
    setResult(text);
  };
  return (
    <div className="flex flex-wrap items-center gap-2">
      <Button size="sm" color="danger" variant="flat" onPress={() => setOpen("confirm")}>
        Delete request…
      </Button>
      <Button size="sm" variant="flat" onPress={() => setOpen("name")}>
        New folder…
      </Button>
      <Button size="sm" variant="flat" onPress={() => setOpen("unsaved")}>
        Close tab…
      </Button>
      <span data-testid="dialog-result" className="text-xs text-pm-muted">
        {result}
      </span>
      <ConfirmDialog
        isOpen={open === "confirm"}
        title="Delete request?"
        description="“List users” and its examples will be deleted. This cannot be undone."
        confirmLabel="Delete"
        isConfirmLoading={busy}
        onOpenChange={close}
        onConfirm={() => setResult("Confirmed")}
      />
      <NamePromptDialog
        isOpen={open === "name"}
        title="New folder"
        description="Folders group the requests of a project."
        placeholder="Folder name"
        isSubmitting={busy}
        onOpenChange={close}
        onSubmit={(name) => slowly(`Created ${name}`)()}
      />
      <UnsavedChangesDialog
        isOpen={open === "unsaved"}
        isSaving={busy}
        onOpenChange={close}
        onSaveAndClose={slowly("Saved")}
        onDiscard={() => setResult("Discarded")}
      />
    </div>
  );
}

function ContextMenuDemo() {
  const [last, setLast] = useState("");
  const mod = modifierLabel();
  const items: ContextMenuItem[] = [
    { key: "rename", label: "Rename", shortcut: "F2" },
    { key: "duplicate", label: "Duplicate", shortcut: joinShortcut([mod, "D"]) },
    { key: "copy", label: "Copy", shortcut: joinShortcut([mod, "C"]) },
    { key: "paste", label: "Paste", disabled: true },
    { key: "delete", label: "Delete", shortcut: deleteLabel(), danger: true },
  ];
  return (
    <ContextMenuRegion items={items} onAction={setLast}>
      <div
        data-testid="context-region"
        className="flex h-24 items-center justify-center rounded-lg border border-dashed border-pm-border-strong text-[13px] text-pm-muted"
      >
        Right-click here{" "}
        {last && (
          <span data-testid="context-result" className="ml-2 text-pm-text">
            → {last}
          </span>
        )}
      </div>
    </ContextMenuRegion>
  );
}

export function KitGallery() {
  const { resolvedTheme } = useAppTheme();
  const [zone, setZone] = useState<string>("UTC");
  const [code, setCode] = useState("1234");
  const [busy, setBusy] = useState(false);
  const [active, setActive] = useState("params");
  return (
    <div className="pm-app">
      <header className="flex h-12 shrink-0 items-center gap-3 border-b border-pm-border bg-pm-bg px-4">
        <BrandLogo subtitle="API Client · by Norvane" />
        <h1 className="text-[13px] font-semibold text-pm-muted">Component gallery</h1>
        <div className="flex-1" />
        <span data-testid="resolved-theme" className="text-xs text-pm-muted">
          {resolvedTheme}
        </span>
        <div className="pm-header-actions flex items-center gap-1">
          <Tooltip content="Notifications">
            <Button isIconOnly size="sm" variant="light" className="pm-header-action-btn" aria-label="Notifications">
              <Bell size={16} />
            </Button>
          </Tooltip>
          <ThemeMenuButton />
        </div>
      </header>
      <main className="grid min-h-0 flex-1 grid-cols-2 content-start gap-4 overflow-auto p-4">
        <Section title="Buttons">
          <div className="grid grid-cols-6 gap-2">
            {VARIANTS.map((variant) =>
              COLORS.map((color) => (
                <Button key={variant + color} size="sm" color={color} variant={variant}>
                  {variant}
                </Button>
              )),
            )}
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <Button
              color="primary"
              isLoading={busy}
              onPress={() => (setBusy(true), setTimeout(() => setBusy(false), 1500))}
            >
              Send
            </Button>
            <Button color="primary" isLoading>
              Saving
            </Button>
            <Button variant="bordered" startContent={<Plus size={14} />}>
              New
            </Button>
            <Button isIconOnly variant="flat" aria-label="Settings">
              <Settings size={16} />
            </Button>
            <Button size="lg" color="secondary" radius="full">
              Large
            </Button>
            <Button isDisabled>Disabled</Button>
            <Button size="sm" variant="flat" onPress={() => toast.success("Request saved")}>
              Toast
            </Button>
            <Button
              size="sm"
              variant="flat"
              color="danger"
              onPress={() =>
                toast.error("Could not reach the service: connection refused by the proxy at proxy.example.test:3128")
              }
            >
              Error toast
            </Button>
          </div>
        </Section>

        <Section title="Inputs and selects">
          <div className="grid grid-cols-2 gap-3">
            <TextField label="Workspace name" placeholder="My workspace" />
            <TextField label="Proxy URL" placeholder="http://proxy:3128" description="HTTP, HTTPS or SOCKS5" />
            <Select label="Method" placeholder="Choose" defaultSelectedKey="GET">
              {METHODS.map((m) => (
                <ListBoxItem key={m} id={m}>
                  {m}
                </ListBoxItem>
              ))}
            </Select>
            <SearchableSelect
              label="Log time zone"
              items={ZONES}
              selectedKey={zone}
              onSelectionChange={(k) => k && setZone(String(k))}
            >
              {(item) => <ListBoxItem id={item.id}>{item.id}</ListBoxItem>}
            </SearchableSelect>
            <TextField label="Notes" multiline placeholder="Anything to remember" />
            <div className="flex flex-col gap-2">
              <span className="text-xs font-medium text-pm-muted">One-time code</span>
              <OtpInput value={code} onChange={setCode} />
            </div>
          </div>
          <input className="pm-input" placeholder="pm-input: a plain text field" />
        </Section>

        <Section title="Menus, popovers, tooltips">
          <div className="flex flex-wrap items-center gap-2">
            <MenuTrigger
              trigger={
                <Button variant="flat" endContent={<MoreHorizontal size={14} />}>
                  Actions
                </Button>
              }
            >
              <Menu aria-label="Actions">
                <MenuItem id="copy" startContent={<Copy size={14} />} shortcut={joinShortcut([modifierLabel(), "C"])}>
                  Copy
                </MenuItem>
                <MenuItem id="rename" shortcut="F2">
                  Rename
                </MenuItem>
                <MenuSeparator />
                <MenuItem id="delete" danger startContent={<Trash2 size={14} />}>
                  Delete
                </MenuItem>
              </Menu>
            </MenuTrigger>
            <Popover trigger={<Button variant="bordered">Popover</Button>} aria-label="Details">
              <div className="flex w-56 flex-col gap-1">
                <strong className="text-[13px] text-pm-text">Environment</strong>
                <span className="text-xs text-pm-muted">3 variables, 2 enabled</span>
              </div>
            </Popover>
            <Tooltip content="Copies the URL">
              <Button variant="light">Hover me</Button>
            </Tooltip>
          </div>
          <ContextMenuDemo />
        </Section>

        <Section title="Dialogs">
          <DialogsDemo />
        </Section>

        <Section title="Tabs, switches, progress">
          <Tabs>
            <TabList aria-label="Editor">
              <Tab id="params">Params</Tab>
              <Tab id="auth">Authorization</Tab>
              <Tab id="headers">Headers</Tab>
              <Tab id="body">Body</Tab>
            </TabList>
            <TabPanel id="params" className="pt-2 text-xs text-pm-muted">
              Query parameters
            </TabPanel>
            <TabPanel id="auth" className="pt-2 text-xs text-pm-muted">
              Bearer, basic or API key
            </TabPanel>
            <TabPanel id="headers" className="pt-2 text-xs text-pm-muted">
              Headers
            </TabPanel>
            <TabPanel id="body" className="pt-2 text-xs text-pm-muted">
              JSON, form data or URL-encoded
            </TabPanel>
          </Tabs>
          <Tabs>
            <TabList aria-label="Settings" variant="solid" className="self-start">
              <Tab id="general">General</Tab>
              <Tab id="network">Network</Tab>
              <Tab id="appearance">Appearance</Tab>
            </TabList>
            <TabPanel id="general" className="pt-2 text-xs text-pm-muted">
              Proxies for requests and the app
            </TabPanel>
            <TabPanel id="network" className="pt-2 text-xs text-pm-muted">
              Custom proxy and its test
            </TabPanel>
            <TabPanel id="appearance" className="pt-2 text-xs text-pm-muted">
              Theme and log time zone
            </TabPanel>
          </Tabs>
          <div className="flex flex-wrap items-center gap-5">
            <Switch defaultSelected>System proxy for requests</Switch>
            <Switch size="sm">For the app</Switch>
            <Checkbox defaultSelected>Enabled</Checkbox>
            <label className="flex items-center gap-2 text-[13px]">
              <input type="radio" name="g" defaultChecked /> Raw
            </label>
            <label className="flex items-center gap-2 text-[13px]">
              <input type="radio" name="g" /> Pretty
            </label>
          </div>
          <ProgressBar label="Downloading" value={62} showValueLabel />
          <ProgressBar aria-label="Working" isIndeterminate size="sm" />
          <div className="flex items-center gap-4">
            <Spinner size="sm" />
            <Spinner />
            <Spinner size="lg" label="Loading…" />
          </div>
        </Section>

        <Section title="Request bar and tabs (style sheet)">
          <div className="pm-url-bar flex h-9 items-stretch overflow-hidden rounded-md border border-pm-border bg-pm-input">
            <button className="pm-method-trigger pm-method-POST">POST</button>
            <input className="pm-url-input" aria-label="URL" defaultValue="https://api.example.test/v1/users?page=2" />
          </div>
          <div className="flex gap-2">
            <button className="pm-bar-btn pm-bar-btn--primary">Send</button>
            <button className="pm-bar-btn pm-bar-btn--secondary">Save</button>
            <button className="pm-bar-btn pm-bar-btn--secondary" disabled>
              Disabled
            </button>
          </div>
          <div className="flex border-b border-pm-border">
            {["params", "auth", "headers", "body"].map((id) => (
              <button
                key={id}
                className="pm-tab-btn"
                data-active={active === id ? "true" : undefined}
                onClick={() => setActive(id)}
              >
                {id}
              </button>
            ))}
          </div>
          <div className="flex flex-wrap gap-3 text-[13px] font-bold">
            {METHODS.map((m) => (
              <span key={m} data-testid={`method-${m}`} className={`pm-method-${m}`}>
                {m}
              </span>
            ))}
          </div>
          <div className="flex flex-wrap items-center gap-3">
            {[
              ["success", "200", "OK"],
              ["redirect", "301", "Moved"],
              ["client", "404", "Not Found"],
              ["server", "503", "Unavailable"],
            ].map(([kind, code, phrase]) => (
              <span key={kind} className="pm-http-status pm-http-status--response" data-kind={kind}>
                <span className="pm-http-status__code">{code}</span>
                <span className="pm-http-status__phrase">{phrase}</span>
              </span>
            ))}
            <span className="pm-response-meta">
              <span className="pm-response-meta-chip">182 ms</span>
              <span className="pm-response-meta-chip">1.4 KB</span>
            </span>
          </div>
          {/* A pm- class against a utility of the same property: the pm- rule wins. */}
          <div data-testid="cascade" className="pm-input bg-red-500 text-xs">
            pm-input over bg-red-500
          </div>
        </Section>

        <Section title="Tree rows (style sheet)">
          <div className="flex flex-col">
            <div className="pm-tree-row pm-tree-row-project">Payments API</div>
            <div className="pm-tree-row" data-folder-active="true">
              Users
            </div>
            <div className="pm-tree-row" data-active="true">
              <span className="pm-method-GET text-[10px] font-bold">GET</span> List users
            </div>
            <div className="pm-tree-row" data-drop-over="true">
              <span className="pm-method-POST text-[10px] font-bold">POST</span> Create user
            </div>
            <div className="pm-tree-row pm-tree-example">
              <span className="pm-http-status pm-http-status--tree" data-kind="success">
                200
              </span>
              Example: created
            </div>
          </div>
        </Section>

        <Section title="Brand, error card, placeholders">
          <div className="flex items-center gap-4">
            <BrandMark size={44} />
            <BrandLogo title="Quvo" subtitle="Docs Generator" />
            <BrandLogo showText={false} />
            <span data-testid="skeleton-shapes" className="flex items-center gap-2">
              <HeaderSkeleton />
              <Skeleton className="h-8 w-8 rounded-full" />
            </span>
          </div>
          <div className="pm-response-error-card overflow-hidden rounded-xl">
            <div className="pm-response-error-streak" />
            <div className="flex items-start gap-3 p-4">
              <div className="pm-response-error-icon flex h-10 w-10 items-center justify-center text-pm-orange">!</div>
              <div className="flex min-w-0 flex-col gap-2">
                <span className="pm-response-error-badge self-start">Network error</span>
                <div className="pm-response-error-terminal p-3">
                  <pre className="text-xs">NetworkError: connection refused</pre>
                </div>
              </div>
            </div>
            <div className="pm-response-error-footer px-4 py-2 text-xs text-pm-muted">
              Check the URL and the proxy settings.
            </div>
          </div>
          <div className="grid h-40 grid-cols-[140px_1fr] overflow-hidden rounded-lg border border-pm-border">
            <TreeSkeleton />
            <EditorSkeleton />
          </div>
          <Skeleton className="h-3 w-1/2" />
        </Section>
      </main>
    </div>
  );
}
