// The Help tab: the guided tour's start and the first steps in words.
import { CircleHelp, Play } from "lucide-react";
import { Button } from "../foundation";

/** The pause between closing the dialog and starting the tour, so the tour starts on a clear window. */
export const TOUR_START_DELAY_MS = 160;

export const firstTimeSetupSteps = [
  "1) Create or switch to a workspace from top-left workspace switcher.",
  "2) Click + in sidebar header to create your first project.",
  "3) Open project menu and create a folder.",
  "4) Open folder menu and create a request.",
  "5) Set URL/method in request bar and press Send.",
];

export function HelpSection({ onClose, onStartOnboarding }: { onClose: () => void; onStartOnboarding?: () => void }) {
  const start = () => {
    onClose();
    window.setTimeout(() => onStartOnboarding?.(), TOUR_START_DELAY_MS);
  };
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-start justify-between gap-4 rounded-lg border border-pm-border p-3">
        <div className="flex min-w-0 gap-3">
          <CircleHelp size={18} className="mt-0.5 shrink-0 text-pm-orange" aria-hidden="true" />
          <div className="flex flex-col gap-0.5">
            <span className="text-[13px] font-semibold text-pm-text">Quick onboarding tour</span>
            <span className="text-[11px] text-pm-muted">
              Guided walkthrough for workspace, project tree, folder, request, and sending.
            </span>
          </div>
        </div>
        <Button size="sm" className="bg-pm-orange text-white" startContent={<Play size={14} />} onPress={start}>
          Start onboarding
        </Button>
      </div>
      <div className="flex flex-col gap-2 rounded-lg border border-pm-border p-3">
        <span className="text-[13px] font-semibold text-pm-text">First-time setup flow</span>
        <ol className="flex flex-col gap-1 text-[12px] text-pm-muted">
          {firstTimeSetupSteps.map((step) => (
            <li key={step}>{step}</li>
          ))}
        </ol>
      </div>
    </div>
  );
}
