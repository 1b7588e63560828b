// Demo data of the area: rooms, the time configuration and the school's timetables.
import { recordConflicts } from './conflicts.mjs';
import { SLOT_TYPE_COLORS, created, timeRows, withNames } from './records.mjs';

const room = (id, name, code, building, floor, type, capacity, equipment = {}, extra = {}) => ({
  id,
  schoolId: 'sch-lumiere',
  name,
  code,
  building,
  floor,
  type,
  capacity,
  hasProjector: equipment.projector === true,
  hasComputers: equipment.computers === true,
  hasWhiteboard: equipment.whiteboard !== false,
  hasAirConditioning: equipment.air === true,
  isActive: true,
  isAvailable: true,
  createdAt: created,
  updatedAt: created,
  ...extra,
});

export function seed(data) {
  const schoolId = data.school.id;
  const rooms = [
    room('room-101', 'Salle 101', 'S101', 'Bâtiment A', 1, 'SALLE_CLASSE', 45),
    room('room-102', 'Salle 102', 'S102', 'Bâtiment A', 1, 'SALLE_CLASSE', 45),
    room('room-103', 'Salle 103', 'S103', 'Bâtiment A', 1, 'SALLE_CLASSE', 40),
    room('room-labo', 'Laboratoire de physique', 'LAB1', 'Bâtiment B', 0, 'LABORATOIRE', 30, {
      projector: true,
    }),
    room('room-info', 'Salle informatique', 'INFO', 'Bâtiment B', 1, 'SALLE_INFORMATIQUE', 25, {
      projector: true,
      computers: true,
      air: true,
    }),
    room('room-poly', 'Salle polyvalente', 'POLY', 'Bâtiment C', 0, 'SALLE_POLYVALENTE', 120, {
      projector: true,
    }),
    room(
      'room-201',
      'Salle 201',
      'S201',
      'Bâtiment A',
      2,
      'SALLE_CLASSE',
      40,
      {},
      {
        isActive: false,
        isAvailable: false,
      },
    ),
  ];
  const timeConfig = {
    id: 'tcfg-lumiere',
    schoolId,
    startTime: '07:30',
    endTime: '16:50',
    courseDuration: 50,
    breakBetweenCourses: 10,
    morningBreak: { start: '10:20', end: '10:30' },
    lunchBreak: { start: '12:30', end: '14:00' },
    afternoonBreak: null,
    schoolDays: ['LUNDI', 'MARDI', 'MERCREDI', 'JEUDI', 'VENDREDI'],
    hasAlternatingWeeks: true,
    currentWeekType: 'A',
    slotsPerDay: 8,
    cycleConfigs: {},
    createdAt: created,
    updatedAt: created,
  };
  const schedule = {
    id: 'edt-2024',
    schoolId,
    name: 'EDT 2024-2025',
    academicYearId: 'ay-2024',
    periodId: null,
    type: 'GLOBAL',
    classId: null,
    teacherId: null,
    roomId: null,
    status: 'BROUILLON',
    version: 1,
    validFrom: '2024-09-02T00:00:00.000Z',
    validUntil: '2025-07-02T00:00:00.000Z',
    qualityScore: null,
    createdBy: 'usr-admin',
    publishedAt: null,
    createdAt: created,
    updatedAt: created,
  };
  data.timetable = {
    rooms,
    timeConfig,
    schedules: [schedule],
    slots: [],
    conflicts: [],
    sequence: { schedule: 1, slot: 1, conflict: 1 },
  };
  const rows = timeRows(timeConfig);
  const slot = (day, n, type, classId, subjectId, teacherId, roomId, extra = {}) => {
    const id = `slot-${data.timetable.sequence.slot++}`;
    data.timetable.slots.push(
      withNames(data, {
        id,
        scheduleId: schedule.id,
        day,
        slotNumber: n,
        startTime: rows[n - 1].startTime,
        endTime: rows[n - 1].endTime,
        type,
        status: 'ACTIF',
        classId,
        subjectId,
        teacherId,
        roomId,
        weekType: 'BOTH',
        isLocked: false,
        color: SLOT_TYPE_COLORS[type],
        notes: null,
        createdBy: 'usr-admin',
        createdAt: created,
        updatedAt: created,
        ...extra,
      }),
    );
  };
  // 7ème EB A in Salle 101; 1ère Humanités Scientifique in the laboratory;
  // 6ème Primaire A in Salle 102. Mme Tshibanda is booked twice on Tuesday, 2nd hour.
  slot('LUNDI', 1, 'COURS', 'cls-7a', 'sub-math', 'tch-1', 'room-101');
  slot('LUNDI', 2, 'COURS', 'cls-7a', 'sub-fr', 'tch-2', 'room-101');
  slot('MARDI', 1, 'COURS', 'cls-7a', 'sub-math', 'tch-1', 'room-101', { isLocked: true });
  slot('MARDI', 2, 'COURS', 'cls-7a', 'sub-fr', 'tch-2', 'room-101');
  slot('MERCREDI', 3, 'COURS', 'cls-7a', 'sub-math', 'tch-1', 'room-101', { weekType: 'A' });
  slot('JEUDI', 1, 'COURS', 'cls-7a', 'sub-fr', 'tch-2', 'room-101', {
    status: 'ANNULE',
    notes: 'Enseignante en formation',
  });
  slot('JEUDI', 3, 'EXAMEN', 'cls-7a', 'sub-math', 'tch-1', 'room-101', { notes: 'Interrogation écrite' });
  slot('LUNDI', 3, 'COURS', 'cls-h1s', 'sub-phys', 'tch-3', 'room-labo');
  slot('MERCREDI', 1, 'COURS', 'cls-h1s', 'sub-phys', 'tch-3', 'room-labo');
  slot('LUNDI', 4, 'COURS', 'cls-p6a', 'sub-fr', 'tch-2', 'room-102');
  slot('MARDI', 2, 'COURS', 'cls-p6a', 'sub-fr', 'tch-2', 'room-102');
  slot('VENDREDI', 7, 'REUNION', null, null, 'tch-1', 'room-poly', { notes: 'Conseil pédagogique' });
  recordConflicts(data, schedule, created);
}
