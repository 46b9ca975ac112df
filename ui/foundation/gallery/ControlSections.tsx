// The gallery's sections of interactive pieces: buttons and toasts, inputs and selects, and the
// menus, popovers, tooltips and context menu.
import { useState } from "react";
import { Copy, MoreHorizontal, Plus, Settings, Trash2 } from "lucide-react";
import {
  Button,
  ListBoxItem,
  Menu,
  MenuItem,
  MenuSeparator,
  MenuTrigger,
  OtpInput,
  Popover,
  SearchableSelect,
  Select,
  TextField,
  toast,
  Tooltip,
} from "../kit";
import { ContextMenuRegion, type ContextMenuItem } from "../context-menu/AppContextMenu";
import { deleteLabel, joinShortcut, modifierLabel } from "../keyboard/shortcuts";
import { GallerySection as Section } from "./GallerySection";
import { COLORS, METHODS, VARIANTS, ZONES } from "./gallerySamples";

export function ButtonsSection() {
  const [busy, setBusy] = useState(false);
  return (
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
  );
}

export function InputsSection() {
  const [zone, setZone] = useState<string>("UTC");
  const [code, setCode] = useState("1234");
  return (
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

export function MenusSection() {
  return (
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
  );
}
