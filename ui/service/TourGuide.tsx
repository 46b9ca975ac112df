// The guided tour's steps over the workspace window, drawn by the tour library while it runs.
import { X } from "lucide-react";
import { useCallback } from "react";
import { Joyride, STATUS, type EventData, type Step, type TooltipRenderProps } from "react-joyride";
import { useAppTheme, type ResolvedTheme } from "../foundation";
import { markTourCompleted } from "./onboardingFlags";

export const onboardingTourSteps: { target: string; title: string; content: string }[] = [
  {
    target: "workspace-switcher",
    title: "Step 1 — Create a workspace",
    content:
      "Click here to create your first workspace. A workspace is a top-level container that holds all your projects and API collections. You can have multiple workspaces and switch between them any time.",
  },
  {
    target: "new-project-btn",
    title: "Step 2 — Create a project",
    content:
      "Click the + button to create a project inside your workspace. A project groups related API folders and requests together — think of it as a service or micro-app.",
  },
  {
    target: "sidebar-tree",
    title: "Step 3 — Add a folder & a request",
    content:
      "Right-click (or hover to reveal ···) a project to add a folder. Then right-click the folder to add a request. Folders help you organise endpoints by feature or resource.",
  },
  {
    target: "request-bar",
    title: "Step 4 — Send your first request",
    content:
      "Select an HTTP method, type or paste a URL, and press Send (or Ctrl+Enter). Use the Params tab for query strings and the Body tab for JSON or form payloads.",
  },
  {
    target: "environments-btn",
    title: "Environments & variables",
    content:
      "In the workspace toolbar below the header, open Environments to define variables per environment (dev, staging, prod). Use {{VAR_NAME}} anywhere in URL, headers, or body.",
  },
  {
    target: "export-docs-btn",
    title: "Generate documentation",
    content:
      "Still in that same toolbar — next to Environments — click Generate docs to export shareable HTML documentation from your workspace tree.",
  },
  {
    target: "auto-request-btn",
    title: "Auto request",
    content:
      "In the top header, use the lightning icon to run every request in a folder or project sequentially — great for smoke-testing a whole API surface.",
  },
  {
    target: "account-menu",
    title: "Account & settings",
    content:
      "Profile info, proxy config, request logs, appearance, and app updates all live under Settings. You can also restart this tour from Settings → Help.",
  },
];

interface TourLook {
  background: string;
  border: string;
  title: string;
  content: string;
  faint: string;
  overlay: string;
  shadow: string;
  ringAlpha: string;
}

const ACCENT = "hsl(25 95% 53%)";

export const tourLook: Record<ResolvedTheme, TourLook> = {
  dark: {
    background: "hsl(222 28% 10%)",
    border: "hsl(222 20% 18%)",
    title: "hsl(210 40% 94%)",
    content: "hsl(215 20% 55%)",
    faint: "hsl(215 15% 38%)",
    overlay: "rgba(4,8,20,0.78)",
    shadow: "0 20px 48px rgba(0,0,0,0.55), 0 0 0 1px rgba(255,255,255,0.04)",
    ringAlpha: "55",
  },
  light: {
    background: "hsl(0 0% 100%)",
    border: "hsl(220 13% 91%)",
    title: "hsl(222 47% 11%)",
    content: "hsl(215 16% 47%)",
    faint: "hsl(215 14% 62%)",
    overlay: "rgba(7,12,28,0.40)",
    shadow: "0 16px 40px rgba(15,23,42,0.18), 0 0 0 1px rgba(0,0,0,0.06)",
    ringAlpha: "88",
  },
};

// The accent as hex, so the ring can carry an alpha byte.
const ACCENT_HEX = "#f97316";

function TourTooltip({ look, props }: { look: TourLook; props: TooltipRenderProps }) {
  const { step, index, size, isLastStep, backProps, closeProps, primaryProps, skipProps, tooltipProps } = props;
  return (
    <div
      {...tooltipProps}
      data-tour-tooltip={index + 1}
      style={{
        position: "relative",
        width: 320,
        borderRadius: 14,
        padding: "18px 20px 16px",
        background: look.background,
        border: `1px solid ${look.border}`,
        color: look.title,
        boxShadow: look.shadow,
      }}
    >
      <button
        {...closeProps}
        aria-label="Close"
        title="Close"
        style={{
          position: "absolute",
          top: 12,
          right: 12,
          width: 14,
          height: 14,
          color: look.faint,
          background: "none",
          border: 0,
          padding: 0,
          cursor: "pointer",
        }}
      >
        <X size={14} aria-hidden="true" />
      </button>
      <div style={{ fontSize: 13, fontWeight: 700, letterSpacing: "-0.01em", marginBottom: 6, color: look.title }}>
        {step.title}
      </div>
      <div style={{ fontSize: 12, lineHeight: 1.7, padding: 0, color: look.content }}>{step.content}</div>
      <div style={{ marginTop: 14, padding: 0, display: "flex", alignItems: "center" }}>
        {!isLastStep && (
          <button
            {...skipProps}
            aria-label="Skip tour"
            title="Skip tour"
            style={{ fontSize: 11, color: look.faint, background: "none", border: 0, padding: 0, cursor: "pointer" }}
          >
            Skip tour
          </button>
        )}
        <span style={{ flex: 1 }} />
        {index > 0 && (
          <button
            {...backProps}
            aria-label="Back"
            title="Back"
            style={{
              fontSize: 12,
              marginRight: 6,
              color: look.content,
              background: "none",
              border: 0,
              padding: "6px 8px",
              cursor: "pointer",
            }}
          >
            Back
          </button>
        )}
        <button
          {...primaryProps}
          style={{
            background: ACCENT,
            borderRadius: 8,
            color: "#fff",
            fontSize: 12,
            fontWeight: 700,
            padding: "6px 14px",
            outline: "none",
            border: 0,
            cursor: "pointer",
          }}
        >
          {isLastStep ? "Finish" : `Next (Step ${index + 1} of ${size})`}
        </button>
      </div>
    </div>
  );
}

export interface TourGuideProps {
  /** The tour runs while open; it renders nothing otherwise. */
  isOpen: boolean;
  /** Called when the member finishes or skips the tour. */
  onEnd: () => void;
}

export function TourGuide({ isOpen, onEnd }: TourGuideProps) {
  const { resolvedTheme } = useAppTheme();
  const look = tourLook[resolvedTheme];

  const tooltip = useCallback((props: TooltipRenderProps) => <TourTooltip look={look} props={props} />, [look]);

  if (!isOpen) return null;

  const steps: Step[] = onboardingTourSteps.map(({ target, title, content }) => ({
    target: `[data-tour="${target}"]`,
    title,
    content,
  }));

  const onEvent = (data: EventData) => {
    if (data.status === STATUS.FINISHED || data.status === STATUS.SKIPPED) {
      markTourCompleted();
      onEnd();
    }
  };

  return (
    <Joyride
      run
      continuous
      steps={steps}
      scrollToFirstStep
      onEvent={onEvent}
      tooltipComponent={tooltip}
      options={{
        skipBeacon: true,
        closeButtonAction: "close",
        dismissKeyAction: "next",
        overlayClickAction: false,
        overlayColor: look.overlay,
        primaryColor: ACCENT,
        backgroundColor: look.background,
        arrowColor: look.background,
        textColor: look.title,
        zIndex: 10000,
        width: 320,
        spotlightRadius: 10,
        targetWaitTimeout: 200,
        buttons: ["back", "close", "primary", "skip"],
      }}
      styles={{
        spotlight: { stroke: `${ACCENT_HEX}${look.ringAlpha}`, strokeWidth: 2 },
      }}
      locale={{
        back: "Back",
        close: "Close",
        last: "Finish",
        next: "Next",
        skip: "Skip tour",
        nextWithProgress: "Next (Step {current} of {total})",
      }}
    />
  );
}
