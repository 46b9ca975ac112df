// The onboarding's progress between the referral page and the guided tour: four local-storage
// flags, each holding "1" while set.
import { browserStorage, readKey, removeKey, writeKey } from "../foundation";

export const PENDING_REFERRAL_KEY = "quvo_pending_referral";
export const REFERRAL_SKIPPED_KEY = "quvo_referral_skipped";
export const PENDING_TOUR_KEY = "quvo_pending_tour";
export const TOUR_COMPLETED_KEY = "quvo_tour_completed";

/** The window event that opens the tour (the account menu and the settings' Help tab send it). */
export const OPEN_ONBOARDING_TOUR_EVENT = "quvo-open-onboarding-tour";

const set = (key: string) => writeKey(browserStorage(), key, "1");
const clear = (key: string) => removeKey(browserStorage(), key);

export const markReferralPending = () => set(PENDING_REFERRAL_KEY);
export const clearReferralPending = () => clear(PENDING_REFERRAL_KEY);
export function markReferralSkipped(): void {
  set(REFERRAL_SKIPPED_KEY);
  clearReferralPending();
}
export const markReferralApplied = () => clearReferralPending();
export const markTourPending = () => set(PENDING_TOUR_KEY);
export const clearTourPending = () => clear(PENDING_TOUR_KEY);
export const isTourPending = () => readKey(browserStorage(), PENDING_TOUR_KEY) === "1";
export function markTourCompleted(): void {
  set(TOUR_COMPLETED_KEY);
  clearTourPending();
}

/** Starts the guided tour wherever it is mounted. */
export const openOnboardingTour = () => window.dispatchEvent(new Event(OPEN_ONBOARDING_TOUR_EVENT));
