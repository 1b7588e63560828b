import { FullWindowTitledPage } from '../../app/components/PageFrame';

export function ScheduleV2() {
  return <FullWindowTitledPage title="Emplois du temps" />;
}
