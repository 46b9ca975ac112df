declare const __QUVO_BUILD_SETTINGS__: Record<string, string>;
