// The route table. The close guard stands beside the routes, so a close request is guarded
// whatever the path; any other path renders no page.
import { Suspense } from "react";
import { Route, Routes } from "react-router";
import { DocsExportPage } from "../docs";
import { CloseGuard } from "../foundation";
import { ReferralPage, SignInPage } from "../service";
import { unsavedWorkPlace } from "../workspace";
import { RootGate } from "./RootGate";

export function AppRoutes() {
  return (
    <>
      <Suspense fallback={null}>
        <Routes>
          <Route path="/" element={<RootGate />} />
          <Route path="/login" element={<SignInPage />} />
          <Route path="/referral" element={<ReferralPage />} />
          <Route path="/export-docs" element={<DocsExportPage />} />
          <Route path="*" element={null} />
        </Routes>
      </Suspense>
      <CloseGuard unsavedPlace={unsavedWorkPlace} />
    </>
  );
}
