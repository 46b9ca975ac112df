// The guided tour over the workspace window: it starts 600 ms after mounting when a tour is
// pending, and whenever the window event asks for it. The tour library loads when it first runs.
import { useEffect, useState } from "react";
import { loadWhenOpened } from "../foundation";
import { OPEN_ONBOARDING_TOUR_EVENT, clearTourPending, isTourPending } from "./onboardingFlags";

export const TOUR_START_DELAY_MS = 600;

const TourGuide = loadWhenOpened(() => import("./TourGuide").then((m) => m.TourGuide));

export function OnboardingTour() {
  const [run, setRun] = useState(false);
  const [generation, setGeneration] = useState(0);

  useEffect(() => {
    const start = () => {
      setRun((running) => {
        if (!running) setGeneration((g) => g + 1);
        return true;
      });
    };
    const timer = isTourPending() ? setTimeout(start, TOUR_START_DELAY_MS) : undefined;
    const onOpen = () => {
      clearTourPending();
      if (timer !== undefined) clearTimeout(timer);
      start();
    };
    window.addEventListener(OPEN_ONBOARDING_TOUR_EVENT, onOpen);
    return () => {
      if (timer !== undefined) clearTimeout(timer);
      window.removeEventListener(OPEN_ONBOARDING_TOUR_EVENT, onOpen);
    };
  }, []);

  return (
    <TourGuide
      key={generation}
      isOpen={run}
      onEnd={() => {
        clearTourPending();
        setRun(false);
      }}
    />
  );
}
