// The providers around every page, and the services mounted once for the life of the
// interface, in their fixed order.
import { Suspense, type ReactNode } from "react";
import { useHref, useNavigate } from "react-router";
import { AppContextMenuProvider, KitProvider, ThemeProvider } from "../foundation";
import { SessionExpiredModal } from "../service";
import { RequestLogUserSync } from "../settings";
import { useActiveWorkspace, useRealtimeSupervisor } from "../sync";
import { AppUpdaterProvider, UpdateDialogs } from "../updates";
import { InvitationsPoller } from "../workspace";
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
      <Suspense fallback={null}>
        <UpdateDialogs />
      </Suspense>
    </>
  );
}
