// The route table. The close guard stands beside the routes, so a close request is guarded
// whatever the path; any other path renders no page.
import { Route, Routes } from "react-router";
import { DocsExportPage } from "../../docs/DocsExportPage";
import { ReferralPage } from "../../service/ReferralPage";
import { SignInPage } from "../../service/SignInPage";
import { CloseGuard } from "../shell/CloseGuard";
import { RootGate } from "./RootGate";

export function AppRoutes() {
  return (
    <>
      <Routes>
        <Route path="/" element={<RootGate />} />
        <Route path="/login" element={<SignInPage />} />
        <Route path="/referral" element={<ReferralPage />} />
        <Route path="/export-docs" element={<DocsExportPage />} />
        <Route path="*" element={null} />
      </Routes>
      <CloseGuard />
    </>
  );
}
