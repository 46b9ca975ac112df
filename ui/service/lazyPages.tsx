// A page of this subsystem that the first screen never needs, loaded when first shown.
import { lazy } from "react";

export const ReferralPage = lazy(() => import("./ReferralPage").then((m) => ({ default: m.ReferralPage })));
