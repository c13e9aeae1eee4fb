// The browser the web build is played and measured in: Debian's chromium,
// headless, with its background networking off (this machine's network is
// closed), in a fresh profile, as a phone held upright, or as the `device`
// given (viewport, deviceScaleFactor, hasTouch, isMobile).
export const browserArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                            '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export function launchPhone(chromium, profile, executablePath, device = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: browserArgs,
    viewport: { width: 412, height: 915 },
    deviceScaleFactor: 2,
    hasTouch: true,
    ...device,
  });
}
