// The providers around every page, and the services mounted once for the life of the
// interface, in their fixed order.
import type { ReactNode } from "react";
import { useHref, useNavigate } from "react-router";
import { InvitationsPoller } from "../../workspace/InvitationsPoller";
import { RequestLogUserSync } from "../../settings/RequestLogUserSync";
import { SessionExpiredModal } from "../../service/SessionExpiredModal";
import { useActiveWorkspace } from "../../sync/activeWorkspace";
import { useRealtimeSupervisor } from "../../sync/realtime";
import { AppUpdaterProvider, UpdateDialogs } from "../../updates/AppUpdater";
import { AppContextMenuProvider } from "../context-menu/AppContextMenu";
import { KitProvider } from "../kit";
import { ThemeProvider } from "../theme/ThemeProvider";
import { AppRoutes } from "./AppRoutes";

/** Runs the realtime supervisor for the active workspace; renders nothing. */
export function RealtimeSupervision() {
  const { activeId } = useActiveWorkspace();
  useRealtimeSupervisor(activeId ?? null);
  return null;
}

export function AppProviders({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  return (
    <ThemeProvider>
      <KitProvider navigate={(path) => void navigate(path)} useHref={useHref}>
        <AppContextMenuProvider>
          <AppUpdaterProvider>{children}</AppUpdaterProvider>
        </AppContextMenuProvider>
      </KitProvider>
    </ThemeProvider>
  );
}

/** The six children of the providers, in this order. */
export function AppMounts() {
  return (
    <>
      <InvitationsPoller />
      <RequestLogUserSync />
      <AppRoutes />
      <SessionExpiredModal />
      <RealtimeSupervision />
      <UpdateDialogs />
    </>
  );
}
