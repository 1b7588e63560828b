import { FullWindowTitledPage } from '../../app/components/PageFrame';

export function ReportsV2() {
  return <FullWindowTitledPage title="Bulletins" />;
}
