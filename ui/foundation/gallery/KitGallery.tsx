// One page showing every piece of the kit and the style sheet's classes in the current theme:
// for looking at both themes side by side, and for the browser tests.
import { Bell } from "lucide-react";
import { Button, Tooltip } from "../kit";
import { BrandLogo } from "../brand/Brand";
import { ThemeMenuButton } from "../theme/ThemeMenuButton";
import { useAppTheme } from "../theme/ThemeProvider";
import { ButtonsSection, InputsSection, MenusSection } from "./ControlSections";
import { DialogsDemo } from "./DialogsDemo";
import { GallerySection as Section } from "./GallerySection";
import { BrandSection, RequestBarSection, TreeRowsSection } from "./StyleSheetSections";
import { TabsSection } from "./TabsSection";

export function KitGallery() {
  const { resolvedTheme } = useAppTheme();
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
        <ButtonsSection />
        <InputsSection />
        <MenusSection />

        <Section title="Dialogs">
          <DialogsDemo />
        </Section>

        <TabsSection />
        <RequestBarSection />
        <TreeRowsSection />
        <BrandSection />
      </main>
    </div>
  );
}
