// Pages of this subsystem that the first screen never needs, each loaded when first shown.
import { lazy } from "react";

export const ReferralPage = lazy(() => import("./ReferralPage").then((m) => ({ default: m.ReferralPage })));
export const OnboardingTour = lazy(() => import("./OnboardingTour").then((m) => ({ default: m.OnboardingTour })));
