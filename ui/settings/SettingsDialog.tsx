// The settings dialog: appearance, network, the request log and help. Every change is stored
// at once; only the custom proxy waits for its live test. The content exists only while open.
import {
  Modal,
  ModalBody,
  ModalHeader,
  Select,
  ListBoxItem,
  Tab,
  TabList,
  TabPanel,
  Tabs,
  AppSettingsStore,
} from "../foundation";
import { HelpSection } from "./HelpSection";
import { logTimeZones } from "./logTime";
import { NetworkSettings } from "./NetworkSettings";
import { RequestLogViewer } from "./RequestLogViewer";
import { ThemePicker } from "./ThemePicker";

export interface SettingsDialogProps {
  isOpen: boolean;
  onClose: () => void;
  /** Starts the guided tour; the account menu passes one that sends "quvo-open-onboarding-tour". */
  onStartOnboarding?: () => void;
}

function RequestLogsSection() {
  const zone = AppSettingsStore((s) => s.logTimezone);
  const known = logTimeZones.some((z) => z.key === zone);
  return (
    <div className="flex flex-col gap-3">
      <div className="flex max-w-xs flex-col gap-1.5">
        <span aria-hidden="true" className="text-xs font-medium text-pm-muted">
          Display timezone
        </span>
        <Select
          aria-label="Log timezone"
          size="sm"
          items={logTimeZones.map((z) => ({ id: z.key, label: z.label }))}
          // A stored zone outside the list leaves the select empty; the viewer still uses it.
          selectedKey={known ? zone : null}
          onSelectionChange={(key) => {
            if (key !== null) AppSettingsStore.getState().setLogTimezone(String(key));
          }}
        >
          {(item) => <ListBoxItem id={item.id}>{item.label}</ListBoxItem>}
        </Select>
      </div>
      <RequestLogViewer />
    </div>
  );
}

export function SettingsDialog({ isOpen, onClose, onStartOnboarding }: SettingsDialogProps) {
  return (
    // One height for every section, so switching sections never resizes the dialog; the body
    // scrolls when a section is taller.
    <Modal
      isOpen={isOpen}
      onOpenChange={(open) => !open && onClose()}
      size="2xl"
      className="h-[min(640px,calc(100dvh-2rem))]"
    >
      <ModalHeader>Settings</ModalHeader>
      <ModalBody>
        <Tabs defaultSelectedKey="appearance">
          <TabList aria-label="Settings sections" variant="underlined">
            <Tab id="appearance">Appearance</Tab>
            <Tab id="network">Network</Tab>
            <Tab id="logs">Request logs</Tab>
            <Tab id="help">Help</Tab>
          </TabList>
          <TabPanel id="appearance" className="pt-4">
            <ThemePicker />
          </TabPanel>
          {/* Kept mounted while the dialog is open, so typed, unconfirmed proxy values survive a
              visit to another section. */}
          <TabPanel id="network" shouldForceMount className="pt-4 data-inert:hidden">
            <NetworkSettings isOpen={isOpen} />
          </TabPanel>
          <TabPanel id="logs" className="pt-4">
            <RequestLogsSection />
          </TabPanel>
          <TabPanel id="help" className="pt-4">
            <HelpSection onClose={onClose} onStartOnboarding={onStartOnboarding} />
          </TabPanel>
        </Tabs>
      </ModalBody>
    </Modal>
  );
}
