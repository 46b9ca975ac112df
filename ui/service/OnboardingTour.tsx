// Placeholder for the guided tour over the workspace window; it renders nothing while not
// running, and until the onboarding lands it never runs.
export function OnboardingTour() {
  return null;
}
