// The providers around every page, and the services mounted once for the life of the
// interface, in their fixed order.
import { Suspense, type ReactNode } from "react";
import { useHref, useNavigate } from "react-router";
import { AppContextMenuProvider, KitProvider, ThemeProvider } from "../foundation";
import { SessionExpiredModal } from "../service";
import { RequestLogUserSync } from "../settings";
import { RealtimeSupervisor } from "../sync";
import { TabOwnerSync } from "../tabs";
import { InvitationsPoller } from "../members";
import { AppUpdaterProvider, UpdateDialogs } from "../updates";
import { AppRoutes } from "./AppRoutes";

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

/** The children of the providers, in this order. */
export function AppMounts() {
  return (
    <>
      <InvitationsPoller />
      <RequestLogUserSync />
      <TabOwnerSync />
      <AppRoutes />
      <SessionExpiredModal />
      <RealtimeSupervisor />
      <Suspense fallback={null}>
        <UpdateDialogs />
      </Suspense>
    </>
  );
}
