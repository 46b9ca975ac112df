// The gallery's section of tabs, switches, checkboxes, progress bars and spinners.
import { Checkbox, ProgressBar, Spinner, Switch, Tab, TabList, TabPanel, Tabs } from "../kit";
import { GallerySection as Section } from "./GallerySection";

export function TabsSection() {
  return (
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
  );
}
